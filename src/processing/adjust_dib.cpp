// Cleaning a page image with the segmentation engine: analysed, then augmented (deskewed, its
// background evened out) into a new bitmap.
#include "platform/base/ca_log.h"
#include "src/processing/engine_image.h"
#include "src/processing/recognition.h"
#include "src/processing/recognition_engines.h"

namespace quire {

std::unique_ptr<CCA_Dib> AdjustDib(std::unique_ptr<CCA_Dib> image) {
    if (!image) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    EngineModule& engine = QvsdcEngine();
    if (!OpenQVSDC()) {
        CloseQVSDC();
        return image;
    }
    EngineImageBuffer record;
    auto analyse = engine.Function<EngineAnalyseFn>(kSdcDibSDC);
    if (image_from_dib(image.get(), &record) != 0 || !analyse) return image;
    int result = analyse(engine.session, &record.image);
    CA_LogTrace("AdjustDib.QVSDC_DibSDC.retval:%d", result);
    if (result < 0) return image;
    auto augment =
        engine.Function<int (*)(QVENGINE_HANDLE, const EngineImage*, EngineImage*)>(kSdcAugment);
    if (!augment) return image;
    result = augment(engine.session, &record.image, &record.image);
    CA_LogTrace("AdjustDib.QVSDC_Augment.retval:%d", result);
    if (result < 0) return image;
    std::unique_ptr<CCA_Dib> better;
    if (dib_from_image(better, &record.image) != 0) return image;
    return better;
}

}  // namespace quire
