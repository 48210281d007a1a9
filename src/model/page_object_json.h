// Reading the JSON forms of page objects, colours, patterns and appearances, which nest into
// each other through pattern cells. Everything is read and checked before anything is
// applied, so that JSON that cannot be applied changes nothing. depth counts the pattern
// cells around the value; cells deeper than the ContentDepth limit are refused.
#pragma once

#include <json/value.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/g_actions.h"
#include "platform/api/g_values.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_path.h"

namespace quire {

// A page object's JSON, read. Missing members hold their defaults; the optional ones and the
// null colours leave the object's field as it is.
struct PageObjectJson {
    G_PageObjType type = G_PageObjType_Unknown;  // Unknown: no "Type", common members only
    std::optional<uint32_t> id;
    CCA_String name;
    bool visible = false;
    float lineWidth = 0;
    CA_LineCap cap = CA_LINECAP_BUTT;
    CA_LineJoin join = CA_LINEJOIN_MITER;
    float miterLimit = 0;
    float dashOffset = 0;
    uint8_t alpha = 0;
    uint32_t blendMode = 0;
    uint32_t drawParam = 0;
    const Json::Value* strokeColor = nullptr;  // an object with members, or null
    const Json::Value* fillColor = nullptr;
    std::optional<CCA_GRect> boundary;
    std::optional<CCA_Matrix> ctm;
    std::optional<std::vector<float>> dashPattern;
    const Json::Value* actionsJson = nullptr;
    std::vector<std::unique_ptr<G_Action>> actions;
    // image
    uint32_t resourceID = 0;
    // path and text
    bool stroke = false;
    bool fill = false;
    // path
    CA_FillMode fillMode = CA_FILL_NONE;
    CCA_Path path;
    // text
    float fontSize = 0;
    int32_t readDirection = 0;
    int32_t charDirection = 0;
    float hScale = 0;
    int32_t weight = 0;
    bool italic = false;
    std::optional<G_Font> font;
    std::optional<CCA_ObjArrayTemplate<G_TextCode>> codes;
};

// False, with why, when the JSON cannot be applied. out points into json.
bool ReadPageObjectJson(const Json::Value& json, int depth, PageObjectJson& out, std::string& why);
bool CheckColorJson(const Json::Value& json, int depth, std::string& why);
bool CheckPatternJson(const Json::Value& json, int depth, std::string& why);
bool CheckAppearanceJson(const Json::Value& json, int depth, std::string& why);

// Why a text code cannot be stored (a position per character, finite, counts not negative);
// empty when it can.
std::string TextCodeProblem(const G_TextCode& code);

// Equal JSON values, numbers compared by value whatever their integer or real type.
bool JsonSame(const Json::Value& a, const Json::Value& b);

}  // namespace quire
