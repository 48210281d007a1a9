// A scripted stand-in for both engines, for the library's tests: the model file it is
// initialised with says what every entry point returns and which regions, tables and
// augmented image it hands out, and each call is appended to the log file the script names.
// It reaches the branches the real engines cannot be made to take. Script lines:
//
//   log PATH                        append one line per call to PATH
//   result NAME CODE                what the entry point NAME (without prefix) returns
//   fail NAME INDEX CODE            GetRegion / GetTable of that index returns CODE
//   augment FORMAT FILL             Augment gives an image of the input's size, FORMAT, FILL
//   region TYPE L T R B FORMAT      a region with a picture of FORMAT (filled with 0x80)
//   table ROWS COLUMNS L T R B      a table (its box), with the cells below it
//   cell L T R B                    a cell of the last table
//
// Built without QVSDC_Free and QVTABLE_Clear when SCRIPTED_WITHOUT_ENTRY is defined.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "quire/recognition_engine.h"

namespace {

struct Picture {
    EngineImage record{};
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> palette;
};

struct Script {
    std::string log;
    std::map<std::string, int> results;
    std::map<std::string, std::map<int, int>> failures;
    int augmentFormat = QVENGINE_BGR;
    int augmentFill = 255;
    std::vector<std::unique_ptr<Picture>> pictures;
    std::vector<EngineRegion> regions;
    std::vector<std::vector<EngineCell>> cells;
    std::vector<EngineTable> tables;
    std::unique_ptr<Picture> augmented;
};

std::mutex g_mutex;
std::unique_ptr<Script> g_script;
// A library that stays loaded to the end of the process (one the loader could not unload) runs
// Unloaded only after the exit handlers have destroyed g_script; this flag, which is never
// destroyed, tells it so.
bool g_statics_destroyed = false;
struct StaticsWatch {
    ~StaticsWatch() { g_statics_destroyed = true; }
} g_statics_watch;
int g_session_token = 0;  // the one session's handle points here

int BitsOf(int format) {
    switch (format) {
        case QVENGINE_BIT1:
            return 1;
        case QVENGINE_BGR:
            return 24;
        case QVENGINE_BGRA32:
        case QVENGINE_BGRA:
            return 32;
        default:
            return 8;
    }
}

std::unique_ptr<Picture> MakePicture(int format, int width, int height, uint8_t fill) {
    auto p = std::make_unique<Picture>();
    const int bpp = BitsOf(format);
    const int stride = ((bpp * width + 31) / 32) * 4;
    p->pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), fill);
    if (format == QVENGINE_BIT1) p->palette = {0xFF000000u, 0xFFFFFFFFu};
    if (format == QVENGINE_PALETTE8)
        for (uint32_t i = 0; i < 256; ++i)
            p->palette.push_back(0xFF000000u | i * 0x010101u);
    EngineImage& r = p->record;
    r.format = format;
    r.bitsPerPixel = bpp;
    r.stride = stride;
    r.width = width;
    r.height = height;
    r.pixels = p->pixels.data();
    r.byteCount = stride * height;
    r.palette = p->palette.empty() ? nullptr : p->palette.data();
    r.paletteCount = static_cast<int32_t>(p->palette.size());
    return p;
}

EngineQuad Quad(int l, int t, int r, int b) {
    return EngineQuad{l, t, r, t, r, b, l, b};
}

std::unique_ptr<Script> ReadScript(const char* path) {
    std::ifstream file(path ? path : "");
    if (!file) return nullptr;
    auto s = std::make_unique<Script>();
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        if (word == "log") {
            in >> s->log;
        } else if (word == "result") {
            std::string name;
            int code = 0;
            in >> name >> code;
            s->results[name] = code;
        } else if (word == "fail") {
            std::string name;
            int index = 0, code = 0;
            in >> name >> index >> code;
            s->failures[name][index] = code;
        } else if (word == "augment") {
            in >> s->augmentFormat >> s->augmentFill;
        } else if (word == "region") {
            int type = 0, l = 0, t = 0, r = 0, b = 0, format = 0;
            in >> type >> l >> t >> r >> b >> format;
            s->pictures.push_back(MakePicture(format, r > l ? r - l : 1, b > t ? b - t : 1, 0x80));
            EngineRegion region{};
            region.type = type;
            region.quad = Quad(l, t, r, b);
            s->regions.push_back(region);
        } else if (word == "table") {
            EngineTable table{};
            int l = 0, t = 0, r = 0, b = 0;
            in >> table.rows >> table.columns >> l >> t >> r >> b;
            table.textQuad = Quad(l, t, r, b);
            s->tables.push_back(table);
            s->cells.emplace_back();
        } else if (word == "cell" && !s->cells.empty()) {
            int l = 0, t = 0, r = 0, b = 0;
            in >> l >> t >> r >> b;
            EngineCell cell{};
            cell.quad = Quad(l, t, r, b);
            s->cells.back().push_back(cell);
        } else {
            return nullptr;
        }
    }
    for (size_t i = 0; i < s->regions.size(); ++i)
        s->regions[i].image = &s->pictures[i]->record;
    for (size_t i = 0; i < s->tables.size(); ++i) {
        s->tables[i].cells = s->cells[i].data();
        s->tables[i].cellCount = static_cast<int32_t>(s->cells[i].size());
    }
    return s;
}

void Log(const std::string& path, const std::string& what) {
    if (path.empty()) return;
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        std::fprintf(f, "%s\n", what.c_str());
        std::fclose(f);
    }
}

// Logs the call and gives its scripted result (0 unless the script says otherwise).
int Called(const char* name, const std::string& detail = "") {
    if (!g_script) return QVENGINE_ERR_STATE;
    Log(g_script->log, detail.empty() ? std::string(name) : std::string(name) + " " + detail);
    const auto it = g_script->results.find(name);
    return it == g_script->results.end() ? QVENGINE_OK : it->second;
}

bool OurSession(QVENGINE_HANDLE session) {
    return session == &g_session_token;
}

std::string ImageDetail(const EngineImage* image) {
    if (!image) return "null";
    return std::to_string(image->format) + " " + std::to_string(image->width) + "x" +
           std::to_string(image->height);
}

int Init(const char* path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_script = ReadScript(path);
    if (!g_script) return QVENGINE_ERR_MODEL;
    return Called("Init", path);
}

int UnInit() {
    std::lock_guard<std::mutex> lock(g_mutex);
    const int result = Called("UnInit");
    if (g_script) {
        const std::string log = g_script->log;
        g_script.reset();
        Log(log, "UnInit done");
    }
    return result;
}

int Open(QVENGINE_HANDLE* session, const char* scene) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const int result = Called("Open", scene ? scene : "null");
    if (session) *session = result == QVENGINE_OK ? &g_session_token : nullptr;
    return result;
}

int Simple(const char* name, QVENGINE_HANDLE session) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!OurSession(session)) return QVENGINE_ERR_ARGUMENT;
    return Called(name);
}

int Count(const char* name, QVENGINE_HANDLE session, int* count, bool tables) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!OurSession(session) || !count) return QVENGINE_ERR_ARGUMENT;
    const int result = Called(name);
    if (g_script)
        *count = static_cast<int>(tables ? g_script->tables.size() : g_script->regions.size());
    return result;
}

template <class Record>
int Get(const char* name, QVENGINE_HANDLE session, int index, std::vector<Record>& records,
        Record** out) {
    if (!OurSession(session) || !out) return QVENGINE_ERR_ARGUMENT;
    *out = nullptr;
    const int result = Called(name, std::to_string(index));
    const auto& failures = g_script->failures[name];
    if (const auto it = failures.find(index); it != failures.end()) return it->second;
    if (result != QVENGINE_OK) return result;
    if (index < 0 || index >= static_cast<int>(records.size())) return QVENGINE_ERR_ARGUMENT;
    *out = &records[static_cast<size_t>(index)];
    return QVENGINE_OK;
}

__attribute__((destructor)) void Unloaded() {
    // The log of a script that was un-initialised is gone with it; a library unloaded while
    // initialised still tells.
    if (!g_statics_destroyed && g_script) Log(g_script->log, "unloaded while initialised");
}

}  // namespace

extern "C" {

QVENGINE_API int QVSDC_Init(const char* modelPath) {
    return Init(modelPath);
}
QVENGINE_API int QVSDC_UnInit(void) {
    return UnInit();
}
QVENGINE_API int QVSDC_Open(QVENGINE_HANDLE* session, const char* scene) {
    return Open(session, scene);
}
QVENGINE_API int QVSDC_SetParam(QVENGINE_HANDLE session, const char*, const char*) {
    return Simple("SetParam", session);
}
QVENGINE_API int QVSDC_Augment(QVENGINE_HANDLE session, const EngineImage* in, EngineImage* out) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!OurSession(session) || !in || !out) return QVENGINE_ERR_ARGUMENT;
    const int result = Called("Augment", ImageDetail(in));
    if (result < 0) return result;
    g_script->augmented = MakePicture(g_script->augmentFormat, in->width, in->height,
                                      static_cast<uint8_t>(g_script->augmentFill));
    *out = g_script->augmented->record;
    return result;
}
QVENGINE_API int QVSDC_FileSDC(QVENGINE_HANDLE session, const char*) {
    return Simple("FileSDC", session);
}
QVENGINE_API int QVSDC_DibSDC(QVENGINE_HANDLE session, const EngineImage* image) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!OurSession(session)) return QVENGINE_ERR_ARGUMENT;
    return Called("DibSDC", ImageDetail(image));
}
QVENGINE_API int QVSDC_GetRegionCount(QVENGINE_HANDLE session, int* count) {
    return Count("GetRegionCount", session, count, false);
}
QVENGINE_API int QVSDC_GetRegion(QVENGINE_HANDLE session, int index, EngineRegion** region) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_script) return QVENGINE_ERR_STATE;
    return Get("GetRegion", session, index, g_script->regions, region);
}
QVENGINE_API int QVSDC_Clear(QVENGINE_HANDLE session) {
    return Simple("Clear", session);
}
QVENGINE_API int QVSDC_Close(QVENGINE_HANDLE session) {
    return Simple("Close", session);
}
QVENGINE_API void* QVSDC_Malloc(size_t size) {
    return std::malloc(size);
}
#ifndef SCRIPTED_WITHOUT_ENTRY
QVENGINE_API void QVSDC_Free(void* block) {
    std::free(block);
}
#endif

QVENGINE_API int QVTABLE_Init(const char* modelPath) {
    return Init(modelPath);
}
QVENGINE_API int QVTABLE_UnInit(void) {
    return UnInit();
}
QVENGINE_API int QVTABLE_Open(QVENGINE_HANDLE* session, const char* scene) {
    return Open(session, scene);
}
QVENGINE_API int QVTABLE_SetParam(QVENGINE_HANDLE session, const char*, const char*) {
    return Simple("SetParam", session);
}
QVENGINE_API int QVTABLE_FileTable(QVENGINE_HANDLE session, const char*) {
    return Simple("FileTable", session);
}
QVENGINE_API int QVTABLE_DetectTable(QVENGINE_HANDLE session, const EngineImage* image) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!OurSession(session)) return QVENGINE_ERR_ARGUMENT;
    return Called("DetectTable", ImageDetail(image));
}
QVENGINE_API int QVTABLE_GetTableCount(QVENGINE_HANDLE session, int* count) {
    return Count("GetTableCount", session, count, true);
}
QVENGINE_API int QVTABLE_GetTable(QVENGINE_HANDLE session, int index, EngineTable** table) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_script) return QVENGINE_ERR_STATE;
    return Get("GetTable", session, index, g_script->tables, table);
}
#ifndef SCRIPTED_WITHOUT_ENTRY
QVENGINE_API int QVTABLE_Clear(QVENGINE_HANDLE session) {
    return Simple("Clear", session);
}
#endif
QVENGINE_API int QVTABLE_Close(QVENGINE_HANDLE session) {
    return Simple("Close", session);
}

}  // extern "C"
