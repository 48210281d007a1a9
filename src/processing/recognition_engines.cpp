/*
 * Holds the process's two engine modules and takes each from library to open session: load, Init
 * with a model file, then Open with a scene. OpenEngine runs that sequence for both, reaching the
 * engine's own Init function through a pointer, and stops at once when the shared EngineModule
 * already has a session. Closing releases the module, so the next open goes through the whole
 * sequence again.
 */
#include "src/processing/recognition_engines.h"

#include <string>

#include "platform/base/ca_log.h"

namespace quire {
namespace {

using InitFn = int (*)(const char*);
using OpenFn = int (*)(QVENGINE_HANDLE*, const char*);

// Entry 0 is the Init function in both name lists, so this serves either engine. A missing entry
// gives -2 and leaves the flag as it was; otherwise the flag follows the latest result, so an Init
// that fails after a good one clears it.
int InitEngine(EngineModule& engine, const char* modelPath) {
    auto init = engine.Function<InitFn>(0);
    if (!init) return -2;
    const int result = init(modelPath);
    engine.initialised = result == 0;
    return result;
}

bool OpenEngine(EngineModule& engine, int (*initialise)(const char*), const char* model,
                size_t openIndex, const char* scene, const char* name) {
    if (engine.session) return true;
    const std::string folder = EngineModule::EngineFolder();
    // The folder is joined without a separator, so it has to end with one: "engines/" gives
    // "engines/models/ssc.yml".
    const std::string modelPath = folder + model;
    if (folder.empty() || initialise(modelPath.c_str()) != 0) {
        CA_LogError("%s init fail", name);
        return false;
    }
    auto open = engine.Function<OpenFn>(openIndex);
    QVENGINE_HANDLE session = nullptr;
    // A zero result with a null session still counts as a failure, because a set session is what
    // marks the engine as open.
    if (!open || open(&session, scene) != 0 || !session) {
        CA_LogError("%s open fail", name);
        return false;
    }
    engine.session = session;
    return true;
}

}  // namespace

// The names must stay in the order of QvsdcEntry, whose values index them: kSdcOpen is 2 and
// "QVSDC_Open" stands third.
EngineModule& QvsdcEngine() {
    static EngineModule engine(
        "recognition engine qvsdc", QVSDC_LIBRARY_NAME,
        {"QVSDC_Init", "QVSDC_UnInit", "QVSDC_Open", "QVSDC_SetParam", "QVSDC_Augment",
         "QVSDC_FileSDC", "QVSDC_DibSDC", "QVSDC_GetRegionCount", "QVSDC_GetRegion", "QVSDC_Clear",
         "QVSDC_Close", "QVSDC_Malloc", "QVSDC_Free"},
        kSdcUnInit, kSdcClose);
    return engine;
}

EngineModule& QvtableEngine() {
    static EngineModule engine(
        "recognition engine qvtable", QVTABLE_LIBRARY_NAME,
        {"QVTABLE_Init", "QVTABLE_UnInit", "QVTABLE_Open", "QVTABLE_SetParam", "QVTABLE_FileTable",
         "QVTABLE_DetectTable", "QVTABLE_GetTableCount", "QVTABLE_GetTable", "QVTABLE_Clear",
         "QVTABLE_Close"},
        kTableUnInit, kTableClose);
    return engine;
}

// Recursive because the calls nest: OpenQVSDC holds the lock while OpenEngine calls QVSDCInit,
// which takes it again on the same thread. A plain mutex would deadlock there.
std::recursive_mutex& EngineLock() {
    static std::recursive_mutex lock;
    return lock;
}

int LoadQVSDC(const char* location) {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    return QvsdcEngine().Load(location);
}

int LoadQVTABLE(const char* location) {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    return QvtableEngine().Load(location);
}

int QVSDCInit(const char* modelPath) {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    EngineModule& engine = QvsdcEngine();
    int loaded = engine.Load(nullptr);
    if (loaded == 0 && !engine.IsLoaded()) loaded = engine.Load(nullptr);
    if (loaded != 0) return loaded;
    return InitEngine(engine, modelPath);
}

int QVTABLEInit(const char* modelPath) {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    EngineModule& engine = QvtableEngine();
    if (!engine.IsLoaded()) {
        const int loaded = engine.Load(nullptr);
        if (loaded != 0) return loaded;
    }
    // An engine initialised before is released properly before it starts again.
    if (engine.initialised) {
        engine.Release();
        // Release also unloads the library, so it has to be loaded again before InitEngine looks
        // up its entry point.
        const int loaded = engine.Load(nullptr);
        if (loaded != 0) return loaded;
    }
    return InitEngine(engine, modelPath);
}

bool OpenQVSDC() {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    return OpenEngine(QvsdcEngine(), &QVSDCInit, "models/ssc.yml", kSdcOpen, QVSDC_SCENE, "qvsdc");
}

bool OpenQVTABLE() {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    return OpenEngine(QvtableEngine(), &QVTABLEInit, "models/table.yml", kTableOpen, QVTABLE_SCENE,
                      "qvtable");
}

bool CloseQVSDC() {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    QvsdcEngine().Release();
    return true;
}

bool CloseQVTABLE() {
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    QvtableEngine().Release();
    return true;
}

}  // namespace quire
