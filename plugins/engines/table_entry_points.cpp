// The table engine's entry points: sessions over the process's engine state, each holding the
// tables of its last detection.
#include <memory>
#include <vector>

#include "engine_pix.h"
#include "engine_state.h"
#include "table_finder.h"

#include "quire/recognition_engine.h"

namespace qvengine {
namespace {

struct TableSession {
    explicit TableSession(const EngineModel& m) : model(m) {}
    EngineModel model;
    std::vector<std::vector<EngineCell>> cells;
    std::vector<EngineTable> records;
    bool detected = false;

    void Clear() {
        cells.clear();
        records.clear();
        detected = false;
    }
    int Detect(PIX* pix) {
        Clear();
        const std::vector<Table> tables = FindTables(pix, model);
        cells.resize(tables.size());
        for (size_t t = 0; t < tables.size(); ++t) {
            for (const Cell& c : tables[t].cells) {
                EngineCell record{};
                record.quad = QuadOf(c.left, c.top, c.right, c.bottom);
                record.row = c.row;
                record.column = c.column;
                record.rowSpan = c.rowSpan;
                record.columnSpan = c.columnSpan;
                cells[t].push_back(record);
            }
            EngineTable record{};
            record.rows = tables[t].rows;
            record.columns = tables[t].columns;
            record.cellCount = static_cast<int32_t>(cells[t].size());
            record.textQuad =
                QuadOf(tables[t].left, tables[t].top, tables[t].right, tables[t].bottom);
            record.cells = cells[t].data();
            records.push_back(record);
        }
        detected = true;
        return QVENGINE_OK;
    }
    uint64_t MaxPixels() const { return static_cast<uint64_t>(model.Get("max_pixels")); }
};

EngineState<TableSession>& State() {
    static EngineState<TableSession> state(TableSettings(), QVTABLE_SCENE);
    return state;
}

}  // namespace
}  // namespace qvengine

using qvengine::State;
using qvengine::TableSession;

extern "C" {

QVENGINE_API int QVTABLE_Init(const char* modelPath) {
    return State().Init(modelPath);
}

QVENGINE_API int QVTABLE_UnInit(void) {
    return State().UnInit();
}

QVENGINE_API int QVTABLE_Open(QVENGINE_HANDLE* session, const char* scene) {
    return State().Open(session, scene);
}

QVENGINE_API int QVTABLE_SetParam(QVENGINE_HANDLE session, const char* name, const char* value) {
    return State().SetParam(session, name, value);
}

QVENGINE_API int QVTABLE_DetectTable(QVENGINE_HANDLE session, const EngineImage* image) {
    return State().With(session, [&](TableSession& s) {
        qvengine::PixPtr pix = qvengine::PixFromImage(image, s.MaxPixels());
        return pix ? s.Detect(pix.get()) : QVENGINE_ERR_IMAGE;
    });
}

QVENGINE_API int QVTABLE_FileTable(QVENGINE_HANDLE session, const char* path) {
    return State().With(session, [&](TableSession& s) {
        int error = QVENGINE_OK;
        qvengine::PixPtr pix = qvengine::ReadImageFile(path, s.MaxPixels(), &error);
        return pix ? s.Detect(pix.get()) : error;
    });
}

QVENGINE_API int QVTABLE_GetTableCount(QVENGINE_HANDLE session, int* count) {
    return State().With(session, [&](TableSession& s) {
        if (!count) return QVENGINE_ERR_ARGUMENT;
        if (!s.detected) return QVENGINE_ERR_STATE;
        *count = static_cast<int>(s.records.size());
        return QVENGINE_OK;
    });
}

QVENGINE_API int QVTABLE_GetTable(QVENGINE_HANDLE session, int index, EngineTable** table) {
    return State().With(session, [&](TableSession& s) {
        if (!table) return QVENGINE_ERR_ARGUMENT;
        *table = nullptr;
        if (!s.detected) return QVENGINE_ERR_STATE;
        if (index < 0 || index >= static_cast<int>(s.records.size())) return QVENGINE_ERR_ARGUMENT;
        *table = &s.records[static_cast<size_t>(index)];
        return QVENGINE_OK;
    });
}

QVENGINE_API int QVTABLE_Clear(QVENGINE_HANDLE session) {
    return State().Clear(session);
}

QVENGINE_API int QVTABLE_Close(QVENGINE_HANDLE session) {
    return State().Close(session);
}

}  // extern "C"
