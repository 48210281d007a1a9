// Small helpers shared by the content parsers and writers (not part of the public API).
#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/ofd/content/ofd_content_context.h"
#include "platform/ofd/ofd_number.h"

namespace ofd_content {

// "<Element>@<Attr> value "..." is not a valid <what>", with the value cut to 40 bytes.
void ReportBadValue(COFD_ContentContext& ctx, const pugi::xml_attribute& attr, const char* what);

// Each reads the attribute into `out` and returns true, or reports it and returns false
// (leaving `out` unchanged).
bool ReadFloat(const pugi::xml_attribute& a, float& out, COFD_ContentContext& ctx);
bool ReadFloat(const pugi::xml_attribute& a, std::optional<float>& out, COFD_ContentContext& ctx);
bool ReadInt(const pugi::xml_attribute& a, int32_t& out, COFD_ContentContext& ctx);
bool ReadInt(const pugi::xml_attribute& a, std::optional<int32_t>& out, COFD_ContentContext& ctx);
bool ReadUInt(const pugi::xml_attribute& a, uint32_t& out, COFD_ContentContext& ctx);
bool ReadBool(const pugi::xml_attribute& a, std::optional<bool>& out, COFD_ContentContext& ctx);
bool ReadBool(const pugi::xml_attribute& a, bool& out, COFD_ContentContext& ctx);
bool ReadList(const pugi::xml_attribute& a, std::vector<float>& out, COFD_ContentContext& ctx);
bool ReadMatrix(const pugi::xml_attribute& a, CCA_Matrix& out, COFD_ContentContext& ctx);
bool ReadPos(const pugi::xml_attribute& a, CCA_GPoint& out, COFD_ContentContext& ctx);

void SetAttr(pugi::xml_node n, const char* name, std::string_view value);
void SetAttr(pugi::xml_node n, const char* name, float value);
void SetAttr(pugi::xml_node n, const char* name, double value) = delete;
void SetIntAttr(pugi::xml_node n, const char* name, int64_t value);
void SetBoolAttr(pugi::xml_node n, const char* name, bool value);

}  // namespace ofd_content
