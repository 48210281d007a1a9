#include "sdc_segmenter.h"

#include <algorithm>
#include <cmath>

namespace qvengine {
namespace {

const ModelSetting kSettings[] = {
    {"max_pixels", 268435456, 1, 4294967296.0},
    {"stamp_saturation", 90, 1, 255},     // chroma (max - min of R, G, B) of a coloured mark
    {"stamp_min_size", 40, 1, 100000},    // px, both sides of a mark's box
    {"line_min_length", 120, 8, 100000},  // px of a rule
    {"graphic_min_size", 60, 1, 100000},  // px, the longer side of a line-art region
    {"picture_min_size", 40, 1, 100000},  // px, both sides of a picture
    {"deskew_min_degrees", 0.1, 0, 45},
    {"deskew_min_confidence", 3.0, 0, 100},
    {nullptr, 0, 0, 0},
};

constexpr int kMinSegmentSide = 100;  // the page segmentation needs this much image

void Add(std::vector<Region>& out, int type, PIX* source, const PixBox& b) {
    Region r;
    r.type = type;
    r.left = b.x;
    r.top = b.y;
    r.right = b.x + b.w;
    r.bottom = b.y + b.h;
    PixPtr part = Cut(source, b);
    r.picture = ImageFromPix(part.get());
    if (r.picture) out.push_back(std::move(r));
}

// Pixels whose colour is far from grey: the marks of seals and signatures.
PixPtr ColouredMask(PIX* colour, int saturation) {
    const int w = pixGetWidth(colour), h = pixGetHeight(colour);
    PixPtr mask(pixCreate(w, h, 1));
    if (!mask) return nullptr;
    const l_uint32* data = pixGetData(colour);
    l_uint32* out = pixGetData(mask.get());
    const int wpl = pixGetWpl(colour), wplOut = pixGetWpl(mask.get());
    for (int y = 0; y < h; ++y) {
        const l_uint32* line = data + static_cast<int64_t>(y) * wpl;
        l_uint32* outLine = out + static_cast<int64_t>(y) * wplOut;
        for (int x = 0; x < w; ++x) {
            l_int32 r = 0, g = 0, b = 0;
            extractRGBValues(line[x], &r, &g, &b);
            if (std::max({r, g, b}) - std::min({r, g, b}) >= saturation) SET_DATA_BIT(outLine, x);
        }
    }
    return mask;
}

}  // namespace

const ModelSetting* SdcSettings() {
    return kSettings;
}

std::vector<Region> Segment(PIX* image, const EngineModel& model) {
    std::vector<Region> regions;
    const int w = pixGetWidth(image), h = pixGetHeight(image);
    if (w < kMinSegmentSide || h < kMinSegmentSide) return regions;
    PixPtr grey = GreyOf(image);
    PixPtr binary = BinaryOf(grey.get());
    if (!binary) return regions;

    if (pixGetDepth(image) == 32) {
        const int least = model.GetInt("stamp_min_size");
        PixPtr marks = ColouredMask(image, model.GetInt("stamp_saturation"));
        PixPtr joined(marks ? pixCloseBrick(nullptr, marks.get(), 15, 15) : nullptr);
        for (const PixBox& b : BoxesOf(joined.get(), 8))
            if (b.w >= least && b.h >= least) Add(regions, QVSDC_REGION_STAMP, image, b);
    }

    PIX* halftone = nullptr;
    PIX* textlines = nullptr;
    PIX* textblocks = nullptr;
    pixGetRegionsBinary(binary.get(), &halftone, &textlines, &textblocks, nullptr);
    PixPtr pictures(halftone), lines(textlines), blocks(textblocks);
    const int leastPicture = model.GetInt("picture_min_size");
    for (const PixBox& b : BoxesOf(pictures.get(), 8))
        if (b.w >= leastPicture && b.h >= leastPicture)
            Add(regions, QVSDC_REGION_PICTURE, image, b);

    PixPtr rules = RuleMask(binary.get(), model.GetInt("line_min_length"), 5);
    const int least = model.GetInt("graphic_min_size");
    for (const PixBox& b : BoxesOf(rules.get(), 8))
        if (std::max(b.w, b.h) >= least) Add(regions, QVSDC_REGION_GRAPHIC, binary.get(), b);

    for (const PixBox& b : BoxesOf(blocks.get(), 8))
        Add(regions, QVSDC_REGION_TEXT, binary.get(), b);
    return regions;
}

PixPtr Augment(PIX* image, const EngineModel& model) {
    PixPtr grey = GreyOf(image);
    PixPtr binary = BinaryOf(grey.get());
    PixPtr straight;
    l_float32 angle = 0, confidence = 0;
    if (binary && pixFindSkew(binary.get(), &angle, &confidence) == 0 &&
        std::fabs(angle) >= model.Get("deskew_min_degrees") &&
        confidence >= model.Get("deskew_min_confidence")) {
        const float radians = static_cast<float>(angle * M_PI / 180.0);
        const int type = pixGetDepth(image) == 1 ? L_ROTATE_SAMPLING : L_ROTATE_AREA_MAP;
        straight.reset(pixRotate(image, radians, type, L_BRING_IN_WHITE, 0, 0));
    }
    PIX* source = straight ? straight.get() : image;
    if (pixGetDepth(source) == 1) return PixPtr(pixCopy(nullptr, source));
    PixPtr even(pixBackgroundNormSimple(source, nullptr, nullptr));
    return even ? std::move(even) : PixPtr(pixCopy(nullptr, source));
}

}  // namespace qvengine
