// The two recognition engines of the process, qvsdc (adjusting and segmenting page images)
// and qvtable (ruled tables): loaded from the host's engine folder on first use, with one
// session each that stays open for the process. Every operation of the engines runs under
// EngineLock(), so that two callers never share an engine's session at once.
#pragma once

#include <mutex>

#include "quire/recognition_engine.h"
#include "src/processing/engine_module.h"

namespace quire {

// Entry points of the segmentation engine, in the order they are looked up.
enum QvsdcEntry : size_t {
    kSdcInit,
    kSdcUnInit,
    kSdcOpen,
    kSdcSetParam,
    kSdcAugment,
    kSdcFileSDC,
    kSdcDibSDC,
    kSdcGetRegionCount,
    kSdcGetRegion,
    kSdcClear,
    kSdcClose,
    kSdcMalloc,
    kSdcFree,
};
// Entry points of the table engine, in the order they are looked up.
enum QvtableEntry : size_t {
    kTableInit,
    kTableUnInit,
    kTableOpen,
    kTableSetParam,
    kTableFileTable,
    kTableDetectTable,
    kTableGetTableCount,
    kTableGetTable,
    kTableClear,
    kTableClose,
};

// The shapes of the entry points the operations call.
using EngineAnalyseFn = int (*)(QVENGINE_HANDLE, const EngineImage*);
using EngineCountFn = int (*)(QVENGINE_HANDLE, int*);
using EngineRegionFn = int (*)(QVENGINE_HANDLE, int, EngineRegion**);
using EngineTableFn = int (*)(QVENGINE_HANDLE, int, EngineTable**);
using EngineClearFn = int (*)(QVENGINE_HANDLE);

EngineModule& QvsdcEngine();
EngineModule& QvtableEngine();
// Held by every operation that uses an engine, and by the functions below' callers.
std::recursive_mutex& EngineLock();

// Loads the library (see EngineModule::Load): 0, -1 or -2.
int LoadQVSDC(const char* location);
int LoadQVTABLE(const char* location);
// Loads the engine (qvsdc on every call, qvtable when not loaded) and initialises it with the
// model file; the load's code when that fails, else the engine's Init result.
int QVSDCInit(const char* modelPath);
int QVTABLEInit(const char* modelPath);
// Opens the process's session, initialising the engine with "<engine folder>models/ssc.yml"
// ("models/table.yml") first; true when a session is open.
bool OpenQVSDC();
bool OpenQVTABLE();
// Closes the session, un-initialises and unloads the engine; always true.
bool CloseQVSDC();
bool CloseQVTABLE();

}  // namespace quire
