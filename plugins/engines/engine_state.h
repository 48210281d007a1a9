// What one engine library keeps for the process: whether it is initialised, its model, and
// its open sessions. Handles are checked against the sessions before they are used, and one
// lock serialises every entry point, so hosts may call from any thread.
//
// A Session is made from the model and has `EngineModel model` and `void Clear()`.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <leptonica/allheaders.h>

#include "engine_model.h"
#include "quire/recognition_engine.h"

namespace qvengine {

// Keeps Leptonica's notes off the host's standard error while an engine works, and gives the
// host its own setting back after.
class QuietLeptonica {
public:
    QuietLeptonica() : previous_(setMsgSeverity(L_SEVERITY_ERROR)) {}
    ~QuietLeptonica() { setMsgSeverity(previous_); }
    QuietLeptonica(const QuietLeptonica&) = delete;
    QuietLeptonica& operator=(const QuietLeptonica&) = delete;

private:
    l_int32 previous_;
};

template <class Session>
class EngineState {
public:
    EngineState(const ModelSetting* settings, const char* scene)
        : settings_(settings), scene_(scene), model_(settings) {}

    int Init(const char* modelPath) {
        std::lock_guard<std::mutex> lock(mutex_);
        EngineModel model(settings_);
        if (!model.Load(modelPath)) return QVENGINE_ERR_MODEL;
        model_ = model;
        initialised_ = true;
        return QVENGINE_OK;
    }
    int UnInit() {
        std::lock_guard<std::mutex> lock(mutex_);
        sessions_.clear();
        initialised_ = false;
        return QVENGINE_OK;
    }
    int Open(QVENGINE_HANDLE* out, const char* scene) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!out) return QVENGINE_ERR_ARGUMENT;
        *out = nullptr;
        if (!initialised_) return QVENGINE_ERR_STATE;
        if (!scene || std::string(scene) != scene_) return QVENGINE_ERR_SCENE;
        auto session = std::make_unique<Session>(model_);
        *out = session.get();
        sessions_[*out] = std::move(session);
        return QVENGINE_OK;
    }
    int Close(QVENGINE_HANDLE handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        return sessions_.erase(handle) ? QVENGINE_OK : QVENGINE_ERR_ARGUMENT;
    }
    int SetParam(QVENGINE_HANDLE handle, const char* name, const char* value) {
        return With(handle, [&](Session& s) {
            if (!name || !value) return QVENGINE_ERR_ARGUMENT;
            return s.model.Set(name, value) ? QVENGINE_OK : QVENGINE_ERR_ARGUMENT;
        });
    }
    int Clear(QVENGINE_HANDLE handle) {
        return With(handle, [](Session& s) {
            s.Clear();
            return QVENGINE_OK;
        });
    }
    // Runs work on the open session of that handle under the lock; QVENGINE_ERR_ARGUMENT for
    // a handle that is none.
    template <class Work>
    int With(QVENGINE_HANDLE handle, Work work) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = sessions_.find(handle);
        if (it == sessions_.end()) return QVENGINE_ERR_ARGUMENT;
        QuietLeptonica quiet;
        return work(*it->second);
    }

private:
    const ModelSetting* settings_;
    const char* scene_;
    std::mutex mutex_;
    bool initialised_ = false;
    EngineModel model_;
    std::map<QVENGINE_HANDLE, std::unique_ptr<Session>> sessions_;
};

}  // namespace qvengine
