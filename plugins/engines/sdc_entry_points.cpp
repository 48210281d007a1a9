// The segmentation engine's entry points: sessions over the process's engine state, each
// holding the regions of its last analysis and its last augmented image.
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine_pix.h"
#include "engine_state.h"
#include "sdc_segmenter.h"

#include "quire/recognition_engine.h"

namespace qvengine {
namespace {

struct SdcSession {
    explicit SdcSession(const EngineModel& m) : model(m) {}
    EngineModel model;
    std::vector<Region> regions;
    std::vector<EngineRegion> records;
    std::unique_ptr<OwnedImage> augmented;
    bool analysed = false;

    void Clear() {
        regions.clear();
        records.clear();
        analysed = false;
    }
    int Analyse(PIX* pix) {
        Clear();
        regions = Segment(pix, model);
        records.reserve(regions.size());
        for (Region& r : regions) {
            EngineRegion record{};
            record.type = r.type;
            record.quad = QuadOf(r.left, r.top, r.right, r.bottom);
            record.image = &r.picture->record;
            records.push_back(record);
        }
        analysed = true;
        return QVENGINE_OK;
    }
    uint64_t MaxPixels() const { return static_cast<uint64_t>(model.Get("max_pixels")); }
};

EngineState<SdcSession>& State() {
    static EngineState<SdcSession> state(SdcSettings(), QVSDC_SCENE);
    return state;
}

}  // namespace
}  // namespace qvengine

using qvengine::SdcSession;
using qvengine::State;

extern "C" {

QVENGINE_API int QVSDC_Init(const char* modelPath) {
    return State().Init(modelPath);
}

QVENGINE_API int QVSDC_UnInit(void) {
    return State().UnInit();
}

QVENGINE_API int QVSDC_Open(QVENGINE_HANDLE* session, const char* scene) {
    return State().Open(session, scene);
}

QVENGINE_API int QVSDC_SetParam(QVENGINE_HANDLE session, const char* name, const char* value) {
    return State().SetParam(session, name, value);
}

QVENGINE_API int QVSDC_DibSDC(QVENGINE_HANDLE session, const EngineImage* image) {
    return State().With(session, [&](SdcSession& s) {
        qvengine::PixPtr pix = qvengine::PixFromImage(image, s.MaxPixels());
        return pix ? s.Analyse(pix.get()) : QVENGINE_ERR_IMAGE;
    });
}

QVENGINE_API int QVSDC_FileSDC(QVENGINE_HANDLE session, const char* path) {
    return State().With(session, [&](SdcSession& s) {
        int error = QVENGINE_OK;
        qvengine::PixPtr pix = qvengine::ReadImageFile(path, s.MaxPixels(), &error);
        return pix ? s.Analyse(pix.get()) : error;
    });
}

QVENGINE_API int QVSDC_Augment(QVENGINE_HANDLE session, const EngineImage* in, EngineImage* out) {
    return State().With(session, [&](SdcSession& s) {
        if (!out) return QVENGINE_ERR_ARGUMENT;
        qvengine::PixPtr pix = qvengine::PixFromImage(in, s.MaxPixels());
        if (!pix) return QVENGINE_ERR_IMAGE;
        qvengine::PixPtr better = qvengine::Augment(pix.get(), s.model);
        std::unique_ptr<qvengine::OwnedImage> image = qvengine::ImageFromPix(better.get());
        if (!image) return QVENGINE_ERR_MEMORY;
        s.augmented = std::move(image);
        *out = s.augmented->record;  // in may be out: nothing of in is read from here on
        return QVENGINE_OK;
    });
}

QVENGINE_API int QVSDC_GetRegionCount(QVENGINE_HANDLE session, int* count) {
    return State().With(session, [&](SdcSession& s) {
        if (!count) return QVENGINE_ERR_ARGUMENT;
        if (!s.analysed) return QVENGINE_ERR_STATE;
        *count = static_cast<int>(s.records.size());
        return QVENGINE_OK;
    });
}

QVENGINE_API int QVSDC_GetRegion(QVENGINE_HANDLE session, int index, EngineRegion** region) {
    return State().With(session, [&](SdcSession& s) {
        if (!region) return QVENGINE_ERR_ARGUMENT;
        *region = nullptr;
        if (!s.analysed) return QVENGINE_ERR_STATE;
        if (index < 0 || index >= static_cast<int>(s.records.size())) return QVENGINE_ERR_ARGUMENT;
        *region = &s.records[static_cast<size_t>(index)];
        return QVENGINE_OK;
    });
}

QVENGINE_API int QVSDC_Clear(QVENGINE_HANDLE session) {
    return State().Clear(session);
}

QVENGINE_API int QVSDC_Close(QVENGINE_HANDLE session) {
    return State().Close(session);
}

QVENGINE_API void* QVSDC_Malloc(size_t size) {
    return std::malloc(size);
}

QVENGINE_API void QVSDC_Free(void* block) {
    std::free(block);
}

}  // extern "C"
