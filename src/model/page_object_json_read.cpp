/*
 * Reads the JSON of page objects into plain values and checks the colours, patterns and
 * appearances nested in them, without touching any model object. Each function wraps its value in
 * a QVJsonReader that collects failures, reads on, and reports through why at the end. The checks
 * call one another in a ring, from page object to colour, pattern, cell appearance and back to
 * page object, and an inner message becomes part of the outer one. The depth grows by one at each
 * pattern cell, which is what ends the recursion.
 */
#include <cmath>

#include "platform/base/ca_limits.h"
#include "platform/ofd/content/ofd_path_data.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_json_helper.h"
#include "platform/utility/qv_json_reader.h"
#include "src/model/page_object_json.h"

namespace quire {

// Each result is a noun phrase, because ReadTextMembers puts "holds a text code without " in front
// of it.
std::string TextCodeProblem(const G_TextCode& code) {
    // COFD_TextCode does the counting, so "character" means here what it means in the model. A
    // text of three characters needs exactly three xs and three ys.
    COFD_TextCode counted;
    counted.text = code.text;
    const size_t n = counted.CharCount();
    if (code.xs.Items().size() != n || code.ys.Items().size() != n)
        return "a position per character";
    for (const auto* list : {&code.xs, &code.ys})
        for (float v : list->Items())
            if (!std::isfinite(v)) return "finite positions";
    for (const G_Transform& t : code.transforms.Items())
        if (t.codePosition < 0 || t.codeCount < 0 || t.glyphCount < 0)
            return "glyph transforms without negative counts";
    return {};
}

namespace {

// A colour member: an object, checked when it has members (an empty one means "as it is").
const Json::Value* ColorMember(QVJsonReader& in, const char* key, int depth) {
    const Json::Value* color = in.Object(key);
    // An empty object gives null without being a failure; it is what WriteColor writes for a
    // missing colour.
    if (!color || color->empty()) return nullptr;
    std::string why;
    if (!CheckColorJson(*color, depth, why)) {
        in.Fail(key, why);
        return nullptr;
    }
    return color;
}

void ReadActions(QVJsonReader& in, PageObjectJson& out) {
    // Kept even for an empty array, which lets FromJson tell "no actions" from a missing member.
    out.actionsJson = in.Array("Actions");
    if (!out.actionsJson) return;
    for (const Json::Value& item : *out.actionsJson) {
        QVJsonReader action(item, "action");
        const int kind = ActionTypeFromString(action.String("ActionType").c_str());
        // Created only if "ActionType" was read properly, so the message below can tell a
        // malformed action from an unknown kind.
        std::unique_ptr<G_Action> made = action.Ok() ? G_CreateAction(kind) : nullptr;
        if (!made) {
            in.Fail("Actions",
                    action.Ok() ? "holds an action of no known ActionType" : action.Error());
            return;
        }
        if (!made->FromJson(QVJson(item))) {
            in.Fail("Actions", "holds an action whose members have the wrong types");
            return;
        }
        // Ownership moves to the result, so actions read before a later failure are freed along
        // with it.
        out.actions.push_back(std::move(made));
    }
}

void ReadTextMembers(QVJsonReader& in, PageObjectJson& out) {
    out.fontSize = in.Float("FontSize", 0);
    out.stroke = in.Bool("Stroke", false);
    out.fill = in.Bool("Fill", false);
    out.readDirection = in.Int("ReadDirection", 0);
    out.charDirection = in.Int("CharDirection", 0);
    out.hScale = in.Float("HScale", 0);
    out.weight = in.Int("Weight", 0, 0, 900);
    // Catches values between the steps: 450 lies between 0 and 900 but leaves a remainder of 50.
    if (out.weight % 100 != 0) in.Fail("Weight", "is not one of 0, 100, ..., 900");
    out.italic = in.Bool("Italic", false);
    if (const Json::Value* font = in.Object("Font")) {
        G_Font read;
        // A font without a name is neither a failure nor a value: out.font stays unset and the
        // object keeps its font.
        if (!read.FromJson(QVJson(*font)))
            in.Fail("Font", "has members of the wrong types");
        else if (!read.fontName.IsEmpty())
            out.font = read;
    }
    const Json::Value* codesJson = in.Array("TextCodeArray");
    if (!codesJson) return;
    CCA_ObjArrayTemplate<G_TextCode> codes;
    for (const Json::Value& item : *codesJson) {
        G_TextCode code;
        if (!code.FromJson(QVJson(item))) {
            in.Fail("TextCodeArray", "holds a text code of the wrong form");
            return;
        }
        const std::string problem = TextCodeProblem(code);
        if (!problem.empty()) {
            in.Fail("TextCodeArray", "holds a text code without " + problem);
            return;
        }
        codes.Add(std::move(code));
    }
    // Stored only after every code has passed. An empty array still sets the optional, unlike a
    // missing one.
    out.codes = std::move(codes);
}

}  // namespace

// A failure does not stop the reading; the reader remembers it and the verdict falls at the end.
// Until then out may be partly filled, so it is usable only when the result is true.
bool ReadPageObjectJson(const Json::Value& json, int depth, PageObjectJson& out, std::string& why) {
    QVJsonReader in(json, "page object");
    if (in.Has("Type")) {
        const CCA_String type = in.String("Type");
        out.type = PageObjTypeFromString(type.c_str());
        // The Ok() test keeps this message for a readable string that names no kind, not for a
        // "Type" that already failed to read.
        if (in.Ok() && out.type == G_PageObjType_Unknown)
            in.Fail("Type", "names no kind of page object");
    }
    // Asked for explicitly, so that a missing "ID" stays apart from an ID of 0.
    if (in.Has("ID")) out.id = in.UInt("ID", 0);
    out.name = in.String("Name");
    out.visible = in.Bool("Visible", false);
    out.lineWidth = in.Float("LineWidth", 0);
    if (out.lineWidth < 0) in.Fail("LineWidth", "is negative");
    out.cap = static_cast<CA_LineCap>(in.UInt("Cap", 0, CA_LINECAP_SQUARE));
    out.join = static_cast<CA_LineJoin>(in.UInt("Join", 0, CA_LINEJOIN_BEVEL));
    out.miterLimit = in.Float("MiterLimit", 0);
    out.dashOffset = in.Float("DashOffset", 0);
    // Only the low eight bits count: 255 stays 255, 256 becomes 0 and 300 becomes 44.
    out.alpha = static_cast<uint8_t>(in.UInt("Alpha", 0) & 0xFF);
    out.blendMode = in.UInt("BlendMode", 0);
    out.drawParam = in.UInt("DrawParam", 0);
    out.strokeColor = ColorMember(in, "StrokeColor", depth);
    out.fillColor = ColorMember(in, "FillColor", depth);
    if (const Json::Value* b = in.Object("Boundary")) {
        CCA_GRect rect;
        if (QVJsonHelper::ToRectF(QVJson(*b), rect))
            out.boundary = rect;
        else
            in.Fail("Boundary", "is not a rectangle of finite numbers");
    }
    if (const Json::Value* m = in.Object("CTM")) {
        CCA_Matrix ctm;
        if (QVJsonHelper::ToMatrix(QVJson(*m), ctm))
            out.ctm = ctm;
        else
            in.Fail("CTM", "is not a matrix of finite numbers");
    }
    std::vector<float> dashes;
    if (in.Floats("DashPattern", dashes)) out.dashPattern = std::move(dashes);
    ReadActions(in, out);
    // With no "Type" nothing more is read, and members such as "Stroke" or "PathData" are ignored
    // even if present.
    switch (out.type) {
        case G_PageObjType_Image:
            out.resourceID = in.UInt("ResourceID", 0);
            break;
        case G_PageObjType_Path: {
            out.stroke = in.Bool("Stroke", false);
            out.fill = in.Bool("Fill", false);
            out.fillMode = static_cast<CA_FillMode>(in.UInt("FillMode", 0, CA_FILL_EVENODD));
            const CCA_String data = in.String("PathData");
            std::string error;
            // Parsed only while everything before it was read well, since the object is refused in
            // any case after a failure.
            if (in.Ok() && !OFD_ParseAbbreviatedData(data.str(), out.path, &error))
                in.Fail("PathData", "is not path data: " + error);
            break;
        }
        case G_PageObjType_Text:
            ReadTextMembers(in, out);
            break;
        default:
            break;
    }
    if (!in.Ok()) {
        why = in.Error();
        return false;
    }
    return true;
}

bool CheckColorJson(const Json::Value& json, int depth, std::string& why) {
    QVJsonReader in(json, "colour");
    // The values are dropped; reading them serves to make the reader note a wrong type.
    in.UInt("Alpha", 0);
    in.UInt("ColorSpace", 0);
    in.UInt("ColorValue", 0);
    if (const Json::Value* pattern = in.Object("Pattern")) {
        std::string inner;
        // The depth is passed on unchanged, because a colour or pattern adds no level by itself.
        if (!CheckPatternJson(*pattern, depth, inner)) in.Fail("Pattern", inner);
    }
    why = in.Error();
    return in.Ok();
}

bool CheckPatternJson(const Json::Value& json, int depth, std::string& why) {
    QVJsonReader in(json, "pattern");
    for (const char* key : {"Width", "Height", "XStep", "YStep"})
        in.Float(key, 0);
    in.UInt("ReflectMethod", 0);
    in.UInt("RelativeType", 0);
    if (const Json::Value* m = in.Object("CTM")) {
        CCA_Matrix ctm;
        if (!QVJsonHelper::ToMatrix(QVJson(*m), ctm))
            in.Fail("CTM", "is not a matrix of finite numbers");
    }
    if (const Json::Value* cell = in.Object("CellContent")) {
        std::string inner;
        // Tested before descending, so nesting past the limit is never walked. With a limit of 2,
        // the cell of a page object's colour counts 0 + 1 = 1, a cell inside it counts 2, and a
        // third would count 3 and is refused.
        if (static_cast<uint64_t>(depth) + 1 > CA_GetLimit(CA_Limit::ContentDepth))
            in.Fail("CellContent", "nests pattern cells deeper than the content depth limit");
        else if (!CheckAppearanceJson(*cell, depth + 1, inner))
            in.Fail("CellContent", inner);
    }
    why = in.Error();
    return in.Ok();
}

bool CheckAppearanceJson(const Json::Value& json, int depth, std::string& why) {
    QVJsonReader in(json, "appearance");
    if (const Json::Value* objects = in.Array("PageObjects")) {
        for (const Json::Value& item : *objects) {
            PageObjectJson read;
            std::string inner;
            if (!ReadPageObjectJson(item, depth, read, inner)) {
                in.Fail("PageObjects", inner);
                break;
            }
            // ReadPageObjectJson accepts an object without "Type" because FromJson can apply it to
            // an existing one; inside an appearance the kind has to be given.
            if (read.type == G_PageObjType_Unknown) {
                in.Fail("PageObjects", "holds an object without a Type");
                break;
            }
        }
    }
    why = in.Error();
    return in.Ok();
}

bool JsonSame(const Json::Value& a, const Json::Value& b) {
    // Booleans are kept out, so true does not equal 1.
    if (a.isNumeric() && b.isNumeric() && !a.isBool() && !b.isBool()) {
        const bool whole = a.type() != Json::realValue && b.type() != Json::realValue;
        // Integers are compared as integers because a double cannot tell 9007199254740992 from
        // 9007199254740993. The unsigned case serves values above the signed range; mixed pairs
        // such as 1 and 1.0 go through double.
        if (whole && a.isInt64() && b.isInt64()) return a.asInt64() == b.asInt64();
        if (whole && a.isUInt64() && b.isUInt64()) return a.asUInt64() == b.asUInt64();
        return a.asDouble() == b.asDouble();
    }
    if (a.type() != b.type()) return false;
    if (a.isArray()) {
        if (a.size() != b.size()) return false;
        for (Json::ArrayIndex i = 0; i < a.size(); ++i)
            if (!JsonSame(a[i], b[i])) return false;
        return true;
    }
    if (a.isObject()) {
        // With equal sizes and unique names, finding each member of a in b is enough; the order of
        // members plays no part.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string name = it.name();
            const Json::Value* other = b.find(name.data(), name.data() + name.size());
            if (!other || !JsonSame(*it, *other)) return false;
        }
        return true;
    }
    // Reached by strings, booleans and nulls of the same type.
    return a == b;
}

}  // namespace quire
