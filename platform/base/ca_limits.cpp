/*
 * Keeps the process-wide limits in one array of atomics indexed by the CA_Limit value. The array
 * is filled from kDefaults on first use; after that CA_SetLimit and CA_GetLimit store and load
 * single elements without a lock. An index outside the enum reads as 0, is ignored when set and
 * gets a fixed text as its name.
 */
#include "platform/base/ca_limits.h"

#include <array>
#include <atomic>

namespace {

constexpr int kCount = static_cast<int>(CA_Limit::Count);

constexpr std::array<uint64_t, kCount> kDefaults = {
    1ull << 30,   // ZipEntrySize
    4ull << 30,   // ZipTotalSize
    2048,         // ZipRatio
    1ull << 20,   // ZipRatioFloor
    1000000,      // ZipEntryCount
    1024,         // XMLDepth
    1ull << 28,   // ImagePixels
    1ull << 28,   // BitmapPixels
    64,           // ContentDepth
    1000000,      // JsonArraySize
    10000000,     // RegexMatchLimit
    65536,        // RegexDepthLimit
    65536,        // ShadingParts
    100000,       // CompositeUnits
    16ull << 20,  // SvgBytes
    100000,       // AnnotEntries
    64ull << 20,  // TagImageBytes
    100000,       // FormEntries
};

constexpr std::array<const char*, kCount> kNames = {
    "zip entry size",     "zip total size",    "zip compression ratio",
    "zip ratio floor",    "zip entry count",   "XML depth",
    "image pixels",       "bitmap pixels",     "content depth",
    "JSON array size",    "regex match limit", "regex depth limit",
    "shading parts",      "composite units",   "SVG bytes",
    "annotation entries", "tag image bytes",   "form entries",
};

struct Settings {
    std::array<std::atomic<uint64_t>, kCount> values;
    Settings() {
        for (int i = 0; i < kCount; ++i)
            values[i].store(kDefaults[i]);
    }
};

// A local static is built on the first call, once even when threads race for it, so static objects
// of other files can read limits while they are being constructed.
std::array<std::atomic<uint64_t>, kCount>& Values() {
    static Settings settings;
    return settings.values;
}

bool Valid(CA_Limit which) {
    const int i = static_cast<int>(which);
    return i >= 0 && i < kCount;
}

}  // namespace

uint64_t CA_GetLimit(CA_Limit which) {
    if (!Valid(which)) return 0;
    // Relaxed order is enough for a number that stands alone; a new limit does not publish other
    // data written before it.
    return Values()[static_cast<int>(which)].load(std::memory_order_relaxed);
}

void CA_SetLimit(CA_Limit which, uint64_t value) {
    if (!Valid(which)) return;
    const int i = static_cast<int>(which);
    // With ImagePixels set to 1000, a later 0 stores its table entry, 268435456, again.
    Values()[i].store(value ? value : kDefaults[i], std::memory_order_relaxed);
}

uint64_t CA_GetDefaultLimit(CA_Limit which) {
    return Valid(which) ? kDefaults[static_cast<int>(which)] : 0;
}

const char* CA_LimitName(CA_Limit which) {
    return Valid(which) ? kNames[static_cast<int>(which)] : "unknown limit";
}
