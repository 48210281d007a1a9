// Page objects made from recognition results: region pictures as image objects, table cells
// as outlined paths.
#include <memory>
#include <vector>

#include "platform/api/ig_color.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_codec.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_path.h"
#include "platform/base/ca_stream.h"
#include "quire/recognition_engine.h"
#include "src/model/page.h"
#include "src/processing/recognition.h"

namespace quire_utility {

bool InsertImageObj(IG_Page* page, const CCA_GRect* imageBox, quire::ImageRegion* region,
                    IG_Layer* layer) {
    if (!region || !region->Picture() || !page || !imageBox || !layer) return false;
    page->ParseContent();
    auto* ofdPage = dynamic_cast<quire::OFDPage*>(page);
    if (!ofdPage || !ofdPage->GetOFDPage()) {
        CA_LogError("quire_utility::InsertImageObj GetOFDPage error ! LINE:%d", 869);
        return false;
    }
    std::vector<uint8_t> png;
    if (!CA_EncodeImage(region->Picture(), CA_IMAGE_PNG, png, 100)) {
        CA_LogError("OFDDom_Dom::QVSDC MemStreamReaderFromMemStreamWriter error ! LINE:%d", 896);
        return false;
    }
    std::unique_ptr<ICA_StreamReader, CA_StreamDeleter> reader(
        ICA_StreamReader::CreateMemoryStreamReaderCopy(png.data(), png.size()));
    IG_ImageObject* object = quire::InsertPictureObject(page->Document(), layer, reader.get());
    if (!object) {
        CA_LogError("quire_utility::InsertImageObj error ! LINE:%d", 875);
        return false;
    }
    region->box.Offset(imageBox->left, imageBox->top);
    object->SetBoundary(region->box);
    object->SetImageSize(region->box.Width(), region->box.Height());
    if (region->regionType == QVSDC_REGION_STAMP) object->SetBlendMode(CA_BLEND_MULTIPLY);
    return true;
}

}  // namespace quire_utility

namespace quire {

IG_ImageObject* InsertPictureObject(IG_Document* document, IG_Layer* layer,
                                    ICA_StreamReader* data) {
    const uint32_t id =
        data && document ? document->CreateMultiMediaRes(data, G_MultiMediaInfo::Image, false) : 0;
    if (id == 0) {
        CA_LogError("a picture cannot be stored in the document");
        return nullptr;
    }
    auto* object =
        static_cast<IG_ImageObject*>(layer->InsertPageObject(G_PageObjType_Image, -1, false));
    if (!object) {
        CA_LogError("the layer refuses an image object");
        return nullptr;
    }
    object->SetResID(id);
    return object;
}

bool InsertPageWithPathObj(const CCA_Matrix& matrix, const CCA_GRect& imageBox,
                           std::vector<CCA_Rect> cells, IG_Layer* layer) {
    CA_LogTrace("quire::InsertPageWithPathObj");
    if (!layer) return false;
    IG_Document* document = layer->Page() ? layer->Page()->Document() : nullptr;
    for (const CCA_Rect& cell : cells) {
        auto* path =
            static_cast<IG_PathObject*>(layer->InsertPageObject(G_PageObjType_Path, -1, false));
        if (!path) {
            CA_LogError("quire_utility::InsertPageWithPathObj error ! LINE:%d", 833);
            return false;
        }
        path->SetStroke(true);
        path->SetFill(false);
        CCA_GRect box = matrix.TransformRect(
            CCA_GRect(static_cast<float>(cell.left), static_cast<float>(cell.top),
                      static_cast<float>(cell.right), static_cast<float>(cell.bottom)));
        box.Offset(imageBox.left, imageBox.top);
        path->SetBoundary(box);
        // The outline in millimetres from the boundary's corner, so that the stroke keeps the
        // object's own line width whatever the scan's resolution.
        CCA_Path outline;
        outline.MoveTo(0, 0);
        outline.LineTo(box.Width(), 0);
        outline.LineTo(box.Width(), box.Height());
        outline.LineTo(0, box.Height());
        outline.ClosePath();
        path->SetPathData(outline);
        if (document) {
            std::unique_ptr<IG_Color> colour(document->CreateColor());
            if (colour) {
                colour->SetColorSpace(IG_Color::RGB);
                colour->SetColorValue(0x000000);
                path->SetStrokeColor(colour.get());
            }
        }
    }
    return true;
}

}  // namespace quire
