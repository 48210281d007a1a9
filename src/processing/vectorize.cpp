// A vectorised page: the regions of its image that are not text (stamps, pictures, line art)
// placed as image objects of their own, for the text to be set again as type over them.
#include <string>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_manager.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_log.h"
#include "platform/utility/qv_json_reader.h"
#include "src/processing/engine_image.h"
#include "src/processing/recognition.h"
#include "src/processing/recognition_engines.h"

namespace quire {
namespace {

// The region types that stay pictures; regions of other types are dropped by
// ConvertImageWidthQVSDC.
bool Kept(int type) {
    return type == QVSDC_REGION_STAMP || type == QVSDC_REGION_PICTURE ||
           type == QVSDC_REGION_GRAPHIC;
}

int KindOf(int engineFormat) {
    return engineFormat == QVENGINE_BGR ? 3 : engineFormat == QVENGINE_BGRA ? 6 : 0;
}

// Whether a picture or outline of a "table" layer of the page meets the box.
bool MeetsTable(IG_Page* page, const CCA_GRect& box) {
    // RecognizeTable names its layer "table", so tables count here only when it has run on this
    // page before. Several such layers may exist, one for each run, and all are searched.
    for (int i = 0; i < page->LayerCount(); ++i) {
        IG_Layer* layer = page->Layer(i);
        if (!layer || layer->Name() != "table") continue;
        for (int j = 0; j < layer->PageObjectCount(); ++j) {
            IG_PageObject* object = layer->PageObject(j);
            if (!object) continue;
            const G_PageObjType type = object->PageObjectType();
            if (type != G_PageObjType_Image && type != G_PageObjType_Path) continue;
            const CCA_GRect b = object->Boundary();
            if (AreasOverlap(b, box)) return true;
            CA_LogTrace("StandardDocVetorizeHandleImage table.left=%f,right=%f,top=%f,bottom=%f",
                        b.left, b.right, b.top, b.bottom);
        }
    }
    return false;
}

}  // namespace

// Without "InsertToIndex", with -1 or with unreadable options the last page is meant: index 4 in a
// document of five pages. The document must not be null; both callers check that first.
int PageIndexOption(IG_Document* document, const QVSharedPtr<const QVJson>& options) {
    QVJsonReader in(QVJsonRef(options), "options");
    const int index = in.Int("InsertToIndex", -1, -1);
    return index == -1 || !in.Ok() ? document->PageCount() - 1 : index;
}

// Runs the segmentation on the whole image and appends the kept regions to out, which is not
// emptied first. Returns 0 on success, -100 for missing arguments or an image that cannot be
// converted, -2 for a missing entry point, -1 for a region whose picture cannot be converted, and
// otherwise the engine's own code. The session must be open already, and after a failure the
// caller has to clear the results.
int ConvertImageWidthQVSDC(const ImageRegion* whole, std::vector<ImageRegion>* out) {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    EngineModule& engine = QvsdcEngine();
    EngineImageBuffer record;
    if (!whole || !out || image_from_dib(whole->Picture(), &record) != 0) return -100;
    auto analyse = engine.Function<EngineAnalyseFn>(kSdcDibSDC);
    if (!analyse) {
        CA_LogTrace("ConvertImageWidthQVSDC.QVSDC_DibSDC.retval:%d", -2);
        return -2;
    }
    int result = analyse(engine.session, &record.image);
    CA_LogTrace("ConvertImageWidthQVSDC.QVSDC_DibSDC.retval:%d", result);
    if (result != 0) return result;
    auto countRegions = engine.Function<EngineCountFn>(kSdcGetRegionCount);
    int count = 0;
    if (!countRegions) {
        CA_LogTrace("ConvertImageWidthQVSDC.QVSDC_DibSDC.count:%d", 0);
        return -2;
    }
    result = countRegions(engine.session, &count);
    CA_LogTrace("ConvertImageWidthQVSDC.QVSDC_DibSDC.count:%d", count);
    if (result != 0) return result;

    auto getRegion = engine.Function<EngineRegionFn>(kSdcGetRegion);
    // Regions are fetched first and converted afterwards, so a failing fetch leaves out untouched.
    // A failing conversion does not: regions appended before it remain there.
    std::vector<const EngineRegion*> kept;
    for (int i = 0; i < count; ++i) {
        EngineRegion* region = nullptr;
        if (!getRegion) return -2;
        result = getRegion(engine.session, i, &region);
        if (result != 0) return result;
        if (region && Kept(region->type)) kept.push_back(region);
    }
    for (const EngineRegion* region : kept) {
        ImageRegion placed;
        if (dib_from_image(placed.image, region->image) != 0) {
            CA_LogError("error at image_from_dib()");
            return -1;
        }
        const EngineQuad& q = region->quad;
        // Pixels become page units measured from the image's corner: at a scale of 0.1, a region
        // from 300 to 500 gets a box from 30 to 50. The image's place on the page is not yet
        // added.
        placed.box = CCA_GRect(q.x0 * whole->matrix.a, q.y0 * whole->matrix.d,
                               q.x1 * whole->matrix.a, q.y2 * whole->matrix.d);
        placed.kind = KindOf(region->image->format);
        placed.regionType = region->type;
        out->push_back(std::move(placed));
    }
    // Cleared last, because the kept pointers lead to the engine's own results.
    if (auto clear = engine.Function<EngineClearFn>(kSdcClear)) clear(engine.session);
    return 0;
}

// Works in three steps under one lock: segment the image, load the target page, then place each
// region that no table covers. Running RecognizeTable first lets its tables take precedence.
bool StandardDocVetorizeHandleImage(IG_Document* document, const CCA_GRect* imageBox,
                                    CCA_Dib* image, QVSharedPtr<const QVJson> options) {
    if (!image || !document || !imageBox) return false;
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    if (!OpenQVSDC()) {
        CloseQVSDC();
        return false;
    }
    const int index = PageIndexOption(document, options);
    ImageRegion whole;
    whole.id = index;
    whole.sourceRect = whole.box = *imageBox;
    whole.matrix = CCA_Matrix(imageBox->Width() / static_cast<float>(image->GetWidth()), 0, 0,
                              imageBox->Height() / static_cast<float>(image->GetHeight()), 0, 0);
    whole.borrowed = image;
    std::vector<ImageRegion> regions;
    // A failure does not end the call. The early returns leave the engine's results behind, so
    // they are cleared here, and regions converted before the failure are still placed.
    if (ConvertImageWidthQVSDC(&whole, &regions) != 0) {
        if (auto clear = QvsdcEngine().Function<EngineClearFn>(kSdcClear))
            clear(QvsdcEngine().session);
    }
    CA_LogTrace("StandardDocVetorizeHandleImage.QVSDC_DibSDC.newImageArr.GetSize():%d",
                static_cast<int>(regions.size()));

    IG_PageManager manager(document, index);
    IG_Page* page = manager.Page();
    if (!page || !page->ParseContent()) {
        CA_LogError("StandardDocVetorizeHandleImage: page %d cannot be loaded", index);
        return false;
    }
    for (ImageRegion& region : regions) {
        CCA_GRect onPage = region.box;
        // Boundaries on the page count from the page's corner, so the image's offset is added
        // before comparing: an image at 20 moves a region from 30..50 to 50..70. Only this copy is
        // shifted; InsertImageObj gets the region's own box together with the image's.
        onPage.Offset(imageBox->left, imageBox->top);
        // A region over a recognised table is the table's: it is left out, the others stay.
        if (MeetsTable(page, onPage)) continue;
        IG_Layer* layer = page->Layer(0);
        // A page without layers ends the placing, but the call still returns true.
        if (!layer) break;
        layer->SetName("StandardDocVectorizeCompression");
        quire_utility::InsertImageObj(page, imageBox, &region, layer);
        // Each placed picture is let go at once, so that large ones do not pile up until the end.
        region.image.reset();
    }
    return true;
}

}  // namespace quire
