/*
 * Converts page-object, action and annotation kinds to and from their names through fixed tables
 * and bit positions; the names it returns from its own tables are static strings that callers must
 * not free.
 */
#include "platform/api/ig_types.h"

#include <cstring>
#include <iterator>

#include "platform/ofd/ofd_annotation.h"

namespace {

struct PageObjName {
    G_PageObjType type;
    const char* name;
};

constexpr PageObjName kPageObjNames[] = {
    {G_PageObjType_Image, "Image"}, {G_PageObjType_Path, "Path"},
    {G_PageObjType_Text, "Text"},   {G_PageObjType_Composite, "Composite"},
    {G_PageObjType_Block, "Block"}, {G_PageObjType_Video, "Video"},
    {G_PageObjType_Svg, "Svg"},
};

// Position is the code: "Script" at index 5 is action 6, so inserting or reordering entries
// renumbers the actions after them in both directions.
constexpr const char* kActionNames[] = {"Goto",       "URI",     "Sound",      "Movie",
                                        "GotoA",      "Script",  "GoTo3DView", "ResetForm",
                                        "SubmitForm", "GoToView"};

}  // namespace

const char* PageObjTypeToString(G_PageObjType type) {
    // Compares whole values, so a mask of two kinds, such as 3, matches no entry.
    for (const auto& entry : kPageObjNames)
        if (entry.type == type) return entry.name;
    return "Unknown";
}

G_PageObjType PageObjTypeFromString(const char* name) {
    if (!name) return G_PageObjType_Unknown;
    for (const auto& entry : kPageObjNames)
        if (std::strcmp(entry.name, name) == 0) return entry.type;
    return G_PageObjType_Unknown;
}

int ActionTypeFromString(const char* name) {
    if (!name) return 0;
    for (size_t i = 0; i < std::size(kActionNames); ++i)
        if (std::strcmp(kActionNames[i], name) == 0) return static_cast<int>(i) + 1;
    return 0;
}

const char* ActionTypeToString(int type) {
    if (type < 1 || type > static_cast<int>(std::size(kActionNames))) return nullptr;
    return kActionNames[type - 1];
}

const char* AnnotTypeToString(G_AnnotType type) {
    // Turns the type bit into the 1-based code OFD_AnnotTypeName takes: Stamp, 8, equals 1 << 3
    // and gives code 4.
    for (int code = 1; code <= 12; ++code)
        if (type == (1 << (code - 1))) return OFD_AnnotTypeName(code);
    return nullptr;
}
