// Objects built for the rasteriser tests and drawn on a white page of their own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_limits.h"
#include "platform/ofd/content/ofd_path_data.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/render/ca_device.h"
#include "platform/render/ofd_progressive_render.h"

namespace raster_test {

// Builds path objects, draws them to a bitmap and reads its pixels back. A test gets an object
// from FilledRect or PathObject, hands it to Draw and checks the result with At or InkBox. Lengths
// are millimetres until Draw scales them by dpi / 25.4, so At must get the same dpi as Draw or it
// reads another pixel.
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kRed = 0xFFFF0000;

inline std::unique_ptr<COFD_Color> Rgb(float r, float g, float b) {
    auto c = std::make_unique<COFD_Color>();
    c->SetValue({r, g, b});
    return c;
}

// The data is in the boundary's own space: "M 0 1 L 40 1" in a boundary at y = 10 draws along y =
// 11 mm. Unreadable data fails the test, but an object still comes back.
inline std::unique_ptr<COFD_PathObject> PathObject(const CCA_GRect& boundary, const char* data) {
    auto p = COFD_PathObject::Create(nullptr, false);
    p->SetBoundary(boundary);
    CCA_Path path;
    EXPECT_TRUE(OFD_ParseAbbreviatedData(data, path)) << data;
    p->SetPath(path);
    return p;
}

inline std::unique_ptr<COFD_PathObject> FilledRect(const CCA_GRect& r) {
    auto p = PathObject(
        r, ("M 0 0 L " + std::to_string(r.Width()) + " 0 L " + std::to_string(r.Width()) + " " +
            std::to_string(r.Height()) + " L 0 " + std::to_string(r.Height()) + " C")
               .c_str());
    p->SetFill(true);
    p->SetStroke(false);
    p->SetFillColor(Rgb(255, 0, 0));
    return p;
}

// Draws the objects on a white page of that size in millimetres.
inline std::unique_ptr<CCA_Dib> Draw(const std::vector<COFD_PageObject*>& objects, float dpi,
                                     float widthMm = 50, float heightMm = 50) {
    const float k = dpi / 25.4f;
    // Rounded up to keep a partly covered last pixel: 50 mm at 96 dpi is 188.98, so 189 pixels.
    auto device =
        CCA_ImageDevice::Create(static_cast<int>(std::ceil(widthMm * k)),
                                static_cast<int>(std::ceil(heightMm * k)), CA_DIB_BGRA32, kWhite);
    if (!device) return nullptr;
    COFD_ProgressiveRender render(nullptr, nullptr, nullptr, 0, 0, 0);
    CA_RenderNotes notes;
    render.SetNotes(&notes);
    CCA_Matrix m = CCA_Matrix::Scaling(k, k);
    // Later objects are drawn over earlier ones, so the order of the list matters.
    for (COFD_PageObject* o : objects)
        render.RenderPageObject(device.get(), o, &m);
    return std::unique_ptr<CCA_Dib>(device->TakeBitmap());
}

// The pixel under a point given in millimetres.
inline uint32_t At(const CCA_Dib& dib, float dpi, float xMm, float yMm) {
    return dib.GetPixel(static_cast<int>(xMm * dpi / 25.4f), static_cast<int>(yMm * dpi / 25.4f));
}

inline bool Inked(uint32_t argb) {
    // Alpha is left out, so a transparent 0 counts as ink; this suits pages that start opaque
    // white.
    return (argb & 0xFFFFFF) != 0xFFFFFF;
}

// The box of every pixel that is not white; empty when there is none.
inline CCA_Rect InkBox(const CCA_Dib& dib) {
    // Starts inside out so that the first inked pixel sets all four sides; a lone one at (3, 4)
    // gives 3, 4, 4, 5, right and bottom being exclusive.
    CCA_Rect box(dib.GetWidth(), dib.GetHeight(), 0, 0);
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            if (Inked(dib.GetPixel(x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

}  // namespace raster_test
