/*
 * Turns attribute text into typed values and back for the content classes. The readers share one
 * pattern: try the parser, and on failure pass the attribute to ReportBadValue and return false.
 * Callers can therefore rely either on the result or on a rise in the context's problem count. The
 * setters append attributes and do not check for an existing one of the same name.
 */
#include "platform/ofd/content/ofd_content_util.h"

#include <charconv>

#include "platform/ofd/content/ofd_xml_extras.h"

namespace ofd_content {

// The text in what completes the sentence, article included: ReadFloat on LineWidth="abc" gives:
// LineWidth value "abc" is not a finite number.
void ReportBadValue(COFD_ContentContext& ctx, const pugi::xml_attribute& attr, const char* what) {
    std::string_view v(attr.value());
    std::string shown(v.substr(0, 40));
    if (v.size() > 40) shown += "...";
    ctx.Report(std::string(OFD_LocalName(attr)) + " value \"" + shown + "\" is not " + what);
}

bool ReadFloat(const pugi::xml_attribute& a, float& out, COFD_ContentContext& ctx) {
    if (OFD_ParseFloat(a.value(), out)) return true;
    ReportBadValue(ctx, a, "a finite number");
    return false;
}

bool ReadFloat(const pugi::xml_attribute& a, std::optional<float>& out, COFD_ContentContext& ctx) {
    float v = 0;
    // Reading into a local first keeps a refused value from engaging the optional, so unset still
    // means not given.
    if (!ReadFloat(a, v, ctx)) return false;
    out = v;
    return true;
}

bool ReadInt(const pugi::xml_attribute& a, int32_t& out, COFD_ContentContext& ctx) {
    if (OFD_ParseInt(a.value(), out)) return true;
    // Integers written as "90.0" are common enough to accept when they are whole.
    double d = 0;
    // The range test must come before the casts, as converting an out-of-range double to int32_t
    // is undefined. "90.0" gives 90, while "90.5" fails because the cast yields 90, which differs
    // from 90.5.
    if (OFD_ParseDouble(a.value(), d) && d >= INT32_MIN && d <= INT32_MAX &&
        d == static_cast<double>(static_cast<int32_t>(d))) {
        out = static_cast<int32_t>(d);
        return true;
    }
    ReportBadValue(ctx, a, "an integer");
    return false;
}

bool ReadInt(const pugi::xml_attribute& a, std::optional<int32_t>& out, COFD_ContentContext& ctx) {
    int32_t v = 0;
    if (!ReadInt(a, v, ctx)) return false;
    out = v;
    return true;
}

bool ReadUInt(const pugi::xml_attribute& a, uint32_t& out, COFD_ContentContext& ctx) {
    if (OFD_ParseUInt(a.value(), out)) return true;
    ReportBadValue(ctx, a, "an object reference");
    return false;
}

bool ReadBool(const pugi::xml_attribute& a, bool& out, COFD_ContentContext& ctx) {
    if (OFD_ParseBool(a.value(), out)) return true;
    ReportBadValue(ctx, a, "true or false");
    return false;
}

bool ReadBool(const pugi::xml_attribute& a, std::optional<bool>& out, COFD_ContentContext& ctx) {
    bool v = false;
    if (!ReadBool(a, v, ctx)) return false;
    out = v;
    return true;
}

bool ReadList(const pugi::xml_attribute& a, std::vector<float>& out, COFD_ContentContext& ctx) {
    if (OFD_ParseNumberList(a.value(), out)) return true;
    ReportBadValue(ctx, a, "a list of finite numbers");
    return false;
}

bool ReadMatrix(const pugi::xml_attribute& a, CCA_Matrix& out, COFD_ContentContext& ctx) {
    if (OFD_ParseMatrix(a.value(), out)) return true;
    ReportBadValue(ctx, a, "a matrix of six finite numbers");
    return false;
}

bool ReadPos(const pugi::xml_attribute& a, CCA_GPoint& out, COFD_ContentContext& ctx) {
    if (OFD_ParsePos(a.value(), out)) return true;
    ReportBadValue(ctx, a, "a point of two finite numbers");
    return false;
}

void SetAttr(pugi::xml_node n, const char* name, std::string_view value) {
    // The copy supplies the terminating null that set_value needs and a string_view need not have.
    n.append_attribute(name).set_value(std::string(value).c_str());
}

void SetAttr(pugi::xml_node n, const char* name, float value) {
    n.append_attribute(name).set_value(OFD_FormatNumber(value).c_str());
}

// Taking int64_t lets a uint32_t ID pass unchanged: 4294967295 stays positive.
void SetIntAttr(pugi::xml_node n, const char* name, int64_t value) {
    char buf[32];
    // An int64_t needs at most 20 characters, sign included, so the buffer cannot run out.
    // to_chars adds no terminator, hence the string built from the range up to p.
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    n.append_attribute(name).set_value(std::string(buf, p).c_str());
}

void SetBoolAttr(pugi::xml_node n, const char* name, bool value) {
    n.append_attribute(name).set_value(value ? "true" : "false");
}

}  // namespace ofd_content
