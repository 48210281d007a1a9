// Colours: a value in its colour space (Gray, RGB, CMYK, with a palette for indexed
// colours) to the device's RGB with alpha.
#include <algorithm>
#include <cmath>

#include "platform/ofd/content/ofd_color.h"
#include "platform/render/render_drawer.h"

bool CA_PageDrawer::ToRgba(const COFD_Color* color, double objectAlpha, CA_Rgba& out) {
    if (!color) return false;
    const CA_ColorSpace* space = nullptr;
    if (resources_) space = &resources_->ColorSpace(color->GetColorSpaceID());
    const std::vector<float>* value = &color->GetValue();
    if (color->GetIndex() && space && !space->palette.empty()) {
        const int32_t index = *color->GetIndex();
        if (index >= 0 && static_cast<size_t>(index) < space->palette.size())
            value = &space->palette[static_cast<size_t>(index)];
    }
    if (value->empty()) return false;
    const int bits = space ? space->bitsPerComponent : 8;
    const double top = std::ldexp(1.0, bits) - 1.0;
    auto unit = [top](float v) { return std::clamp(static_cast<double>(v) / top, 0.0, 1.0); };
    // The count of components decides when it disagrees with the named space.
    CA_ColorSpaceType type = space ? space->type : CA_ColorSpaceType::kRGB;
    if (value->size() == 1)
        type = CA_ColorSpaceType::kGray;
    else if (value->size() == 3)
        type = CA_ColorSpaceType::kRGB;
    else if (value->size() >= 4)
        type = CA_ColorSpaceType::kCMYK;
    else
        return false;
    const std::vector<float>& v = *value;
    // A profile speaks for the space it was made for; a value of another count goes by the
    // plain formulas.
    if (space && space->profile && type == space->type) {
        const double in[4] = {unit(v[0]), v.size() > 1 ? unit(v[1]) : 0,
                              v.size() > 2 ? unit(v[2]) : 0, v.size() > 3 ? unit(v[3]) : 0};
        double rgb[3];
        CA_ApplyProfile(space->profile.get(), type, in, rgb);
        out.r = rgb[0];
        out.g = rgb[1];
        out.b = rgb[2];
        out.a = std::clamp(color->GetAlpha() / 255.0 * objectAlpha, 0.0, 1.0);
        return true;
    }
    switch (type) {
        case CA_ColorSpaceType::kGray:
            out.r = out.g = out.b = unit(v[0]);
            break;
        case CA_ColorSpaceType::kRGB:
            out.r = unit(v[0]);
            out.g = unit(v[1]);
            out.b = unit(v[2]);
            break;
        case CA_ColorSpaceType::kCMYK: {
            const double k = unit(v[3]);
            out.r = (1 - unit(v[0])) * (1 - k);
            out.g = (1 - unit(v[1])) * (1 - k);
            out.b = (1 - unit(v[2])) * (1 - k);
            break;
        }
    }
    out.a = std::clamp(color->GetAlpha() / 255.0 * objectAlpha, 0.0, 1.0);
    return true;
}
