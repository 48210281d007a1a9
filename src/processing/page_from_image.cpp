// A new page made from one image: its size from the image's pixels, resolution and the
// options, the picture placed by the compression strategy, and an OCR result laid over it.
//
// Everything that can fail on the image is done before the page is inserted, and a page that
// cannot be finished is removed again: a failed call leaves the document as it was.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_codec.h"
#include "platform/base/ca_log.h"
#include "platform/utility/qv_json_reader.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/process/process_state.h"
#include "src/processing/convert_param.h"
#include "src/processing/page_from_image.h"
#include "src/processing/recognition.h"

namespace quire {
namespace {

constexpr int kDefaultDpi = 96;
constexpr int kMaxDpi = 1000;
constexpr float kFitTolerance = 1.0f;

bool ReadOptions(const QVJson& json, PageFromImageOptions& o, std::string& why) {
    QVJsonReader in(json, "page-from-image options");
    o.index = in.Int("InsertToIndex", -1, -1);
    o.width = in.Float("Width", 0);
    o.height = in.Float("Height", 0);
    o.dpi = in.Int("DPI", 0, 0);
    o.scale = in.Float("Scale", 1.0f);
    o.rotate = in.Int("Rotate", 0);
    o.autoAdapt = in.String("AutoAdapt");
    o.noZoomIn = in.Bool("NoZoomIn", false);
    o.strategy = in.String("CompressionStrategy");
    o.adjust = in.Bool("Adjust", false);
    if (!in.Ok()) {
        why = in.Error();
        return false;
    }
    if (o.rotate != 0 && o.rotate != 90 && o.rotate != 180 && o.rotate != 270)
        why = "\"Rotate\" " + std::to_string(o.rotate) + " is not 0, 90, 180 or 270";
    else if (o.width < 0 || o.height < 0 || o.width > kMaxPageSideMM || o.height > kMaxPageSideMM)
        why = "\"Width\" and \"Height\" must lie in 0.." + std::to_string(int(kMaxPageSideMM)) +
              " mm";
    else if (!(o.scale > 0))
        why = "\"Scale\" must be above 0";
    return why.empty();
}

bool Quarter(int rotate) {
    return rotate == 90 || rotate == 270;
}

// The part of the page the picture covers, as drawn (turned by rotate): as wide as the page
// and centred vertically, or as high as the page and centred horizontally, keeping the aspect
// ratio; within a millimetre of the page's own it fills the page. A scale that NoZoomIn kept
// from growing keeps the picture at that scale, centred.
CCA_GRect FitPicture(float pageW, float pageH, float pixelW, float pixelH, int rotate,
                     float naturalW, float naturalH, float scale, bool capped) {
    if (Quarter(rotate)) {
        std::swap(pixelW, pixelH);
        std::swap(naturalW, naturalH);
    }
    CCA_GRect box;
    const float fitH = pixelH * pageW / pixelW;
    if (fitH - pageH > kFitTolerance) {
        const float w = pixelW * pageH / pixelH;
        box = CCA_GRect::FromXYWH((pageW - w) * 0.5f, 0, w, pageH);
    } else if (fitH - pageH < -kFitTolerance) {
        box = CCA_GRect::FromXYWH(0, (pageH - fitH) * 0.5f, pageW, fitH);
    } else {
        box = CCA_GRect(0, 0, pageW, pageH);
    }
    const float w = naturalW * scale, h = naturalH * scale;
    if (capped && w < box.Width() && h < box.Height())
        box = CCA_GRect::FromXYWH((pageW - w) * 0.5f, (pageH - h) * 0.5f, w, h);
    return box;
}

// The image object's own box: the drawn box turned back about its centre.
CCA_GRect UnturnedBox(const CCA_GRect& drawn, int rotate) {
    if (!Quarter(rotate)) return drawn;
    const float cx = (drawn.left + drawn.right) / 2, cy = (drawn.top + drawn.bottom) / 2;
    const float w = drawn.Height(), h = drawn.Width();
    return CCA_GRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
}

bool PlaceImageObject(IG_Document* document, IG_Page* page, IG_Layer* layer,
                      ICA_StreamReader* image, const CCA_GRect& drawn, int rotate) {
    IG_ImageObject* object = InsertPictureObject(document, layer, image);
    if (!object) {
        CA_LogError("InsertPageFromImage: the picture cannot be placed on page %d",
                    page->PageIndex());
        return false;
    }
    const CCA_GRect box = UnturnedBox(drawn, rotate);
    object->SetImageSize(box.Width(), box.Height());
    object->SetBoundary(box);
    if (rotate != 0) object->Rotate(rotate);
    return true;
}

}  // namespace

int PageImageResolution(int option, int xResolution, int yResolution) {
    int dpi = option != 0 ? option : yResolution != 0 ? yResolution : xResolution;
    if (dpi <= 0 || dpi > kMaxDpi) dpi = kDefaultDpi;
    return dpi;
}

bool ClampPageSize(float& width, float& height, float& scale) {
    const float longer = std::max(width, height);
    if (!(longer > kMaxPageSideMM)) return false;
    const float factor = kMaxPageSideMM / longer;
    width *= factor;
    height *= factor;
    scale *= factor;
    return true;
}

}  // namespace quire

bool quire::OFDDocument::InsertPageFromImage(ICA_StreamReader* image, IG_OCRResult* ocr,
                                             QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDDocument::InsertPageFromImage");
    if (!image) {
        CA_LogError("InsertPageFromImage: no image stream");
        return false;
    }
    options = QVJsonFactory::OrEmpty(std::move(options));
    PageFromImageOptions o;
    std::string why;
    if (!ReadOptions(*options, o, why)) {
        CA_LogError("InsertPageFromImage: %s", why.c_str());
        return false;
    }
    const int count = PageCount();
    if (o.index > count) {
        CA_LogError("InsertPageFromImage: no page index %d in a document of %d pages", o.index,
                    count);
        return false;
    }

    const CA_ImageFormat format = CCA_CodecFactory::Get()->GetImageFormat(image);
    std::unique_ptr<ICA_ImageDecoder> decoder = CCA_CodecFactory::Get()->CreateImageDecoder(format);
    if (!decoder) {
        CA_LogError("InsertPageFromImage: no decoder for images of format %s",
                    CA_ImageFormatName(format));
        return false;
    }
    if (decoder->LoadImage(image, 1) == 0) {
        CA_LogError("InsertPageFromImage: the image cannot be read: %s",
                    decoder->GetLastError().c_str());
        return false;
    }
    const int dpi =
        PageImageResolution(o.dpi, decoder->GetXResolution(), decoder->GetYResolution());
    const int index = o.index == -1 ? count : o.index;
    const float pixelW = static_cast<float>(decoder->GetWidth());
    const float pixelH = static_cast<float>(decoder->GetHeight());

    float pageW = 0, pageH = 0, scale = o.scale;
    int rotate = o.rotate;
    calculateConvertParam(&pageW, &pageH, &scale, &rotate, o.width, o.height, pixelW, pixelH, dpi,
                          o.autoAdapt, o.noZoomIn);
    const bool capped = o.noZoomIn && scale == 1.0f;
    if (ClampPageSize(pageW, pageH, scale))
        CA_LogWarning(
            "InsertPageFromImage: the page is limited to %.0f mm a side; made %.1f x "
            "%.1f mm",
            kMaxPageSideMM, pageW, pageH);

    // The whole picture is decoded now, so that damaged data fails here and not on the page.
    // A picture that is only stored needs no more than a sign that every byte decodes.
    const bool vectorise = o.strategy == "StandardDocVectorizeCompression";
    if (!vectorise)
        decoder->SetTargetSize(std::max(1, decoder->GetWidth() / 8),
                               std::max(1, decoder->GetHeight() / 8));
    std::unique_ptr<CCA_Dib> bitmap(decoder->Decode(0, 0, 0));
    if (!bitmap) {
        CA_LogError("Decode Image fail");
        CA_LogError("InsertPageFromImage: %s", decoder->GetLastError().c_str());
        return false;
    }
    if (!vectorise) bitmap.reset();

    IG_Page* page = InsertPage(index, pageW, pageH);
    IG_Layer* layer = page ? page->InsertLayer(0) : nullptr;
    if (!layer) {
        CA_LogError("InsertPageFromImage: no page could be inserted at %d", index);
        if (page) RemovePage(index);
        return false;
    }
    const float mmW = pixelW / static_cast<float>(dpi) * 25.4f;
    const float mmH = pixelH / static_cast<float>(dpi) * 25.4f;
    const CCA_GRect box = FitPicture(pageW, pageH, pixelW, pixelH, rotate, mmW, mmH, scale, capped);

    if (vectorise) {
        if (o.adjust) bitmap = AdjustDib(std::move(bitmap));
        RecognizeTable(this, &box, bitmap.get(), options, ocr);
        StandardDocVetorizeHandleImage(this, &box, bitmap.get(), options);
        bitmap.reset();
    } else if (o.strategy != "Supercompression" && o.strategy != "DelaminateCompression") {
        if (!PlaceImageObject(this, page, layer, image, box, rotate)) {
            RemovePage(index);
            return false;
        }
    }

    // The OCR result speaks in pixels of the picture as the page shows it.
    const float drawnPixelW = Quarter(rotate) ? pixelH : pixelW;
    const float drawnPixelH = Quarter(rotate) ? pixelW : pixelH;
    const CCA_Matrix toPage(box.Width() / drawnPixelW, 0, 0, box.Height() / drawnPixelH, box.left,
                            box.top);
    if (ocr) {
        // The page may have left the document's cache while the engines loaded it again.
        if (IG_Page* placed = LoadPage(index))
            placed->InsertOCRResult(ocr, box, CCA_GRect(0, 0, pageW, pageH), toPage, options);
    }
    return true;
}
