#include "platform/ofd/ofd_metadata.h"

#include <algorithm>
#include <array>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_package.h"

namespace {
constexpr std::array<std::string_view, 11> kFields = {
    "DocID",   "Title",    "Author", "Subject", "Abstract",      "CreationDate",
    "ModDate", "DocUsage", "Cover",  "Creator", "CreatorVersion"};
// Where Keywords and CustomDatas sit among the simple fields, in schema order.
constexpr size_t kKeywordsBefore = 9;  // before "Creator"

int FieldIndex(std::string_view name) {
    for (size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i] == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

CCA_WString COFD_Metadata::GetField(std::string_view name) const {
    for (const auto& [n, v] : fields_)
        if (n == name) return v;
    return {};
}

bool COFD_Metadata::SetField(std::string_view name, const CCA_WString& value) {
    if (!InitField(name, value)) return false;
    Touch();
    return true;
}

bool COFD_Metadata::InitField(std::string_view name, const CCA_WString& value) {
    if (FieldIndex(name) < 0) return false;
    for (auto& [n, v] : fields_)
        if (n == name) {
            v = value;
            return true;
        }
    fields_.emplace_back(std::string(name), value);
    return true;
}

void COFD_Metadata::SetKeywords(std::vector<CCA_WString> keywords) {
    keywords_ = std::move(keywords);
    Touch();
}

CCA_WString COFD_Metadata::GetCustomData(const CCA_WString& name) const {
    for (const auto& [n, v] : custom_)
        if (n == name) return v;
    return {};
}

void COFD_Metadata::AddCustomData(const CCA_WString& name, const CCA_WString& value) {
    for (auto& [n, v] : custom_)
        if (n == name) {
            v = value;
            Touch();
            return;
        }
    custom_.emplace_back(name, value);
    Touch();
}

bool COFD_Metadata::RemoveCustomData(const CCA_WString& name) {
    auto it = std::find_if(custom_.begin(), custom_.end(),
                           [&](const auto& e) { return e.first == name; });
    if (it == custom_.end()) return false;
    custom_.erase(it);
    Touch();
    return true;
}

void COFD_Metadata::Touch() {
    if (package_) package_->MarkEntriesModified();
}

void COFD_Metadata::Read(const pugi::xml_node& node) {
    fields_.clear();
    keywords_.clear();
    custom_.clear();
    kept_ = COFD_KeptNodes();
    for (const pugi::xml_attribute& a : node.attributes())
        kept_.KeepAttribute(a, node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        int field = -1;
        for (size_t i = 0; i < kFields.size(); ++i)
            if (OFD_NameIs(c, kFields[i])) field = static_cast<int>(i);
        if (field >= 0) {
            fields_.emplace_back(std::string(kFields[field]), CA_UTF8ToWide(c.child_value()));
        } else if (OFD_NameIs(c, "Keywords")) {
            for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling())
                if (OFD_NameIs(k, "Keyword")) keywords_.push_back(CA_UTF8ToWide(k.child_value()));
        } else if (OFD_NameIs(c, "CustomDatas")) {
            for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling())
                if (OFD_NameIs(k, "CustomData"))
                    custom_.emplace_back(CA_UTF8ToWide(OFD_Attr(k, "Name").value()),
                                         CA_UTF8ToWide(k.child_value()));
        } else {
            kept_.KeepChild(c);
        }
    }
}

void COFD_Metadata::Write(pugi::xml_node parent) const {
    pugi::xml_node info = OFD_AppendElement(parent, "DocInfo");
    auto write_field = [&](std::string_view name) {
        // DocID is required; the others are written when present, empty ones too.
        auto it = std::find_if(fields_.begin(), fields_.end(),
                               [&](const auto& f) { return f.first == name; });
        if (it == fields_.end() && name != "DocID") return;
        const CCA_WString value = it == fields_.end() ? CCA_WString() : it->second;
        OFD_AppendTextElement(info, name, CA_WideToUTF8(value).view());
    };
    for (size_t i = 0; i < kFields.size(); ++i) {
        if (i == kKeywordsBefore) {
            if (!keywords_.empty()) {
                pugi::xml_node kw = OFD_AppendElement(info, "Keywords");
                for (const CCA_WString& k : keywords_)
                    OFD_AppendTextElement(kw, "Keyword", CA_WideToUTF8(k).view());
            }
        }
        write_field(kFields[i]);
    }
    if (!custom_.empty()) {
        pugi::xml_node cds = OFD_AppendElement(info, "CustomDatas");
        for (const auto& [n, v] : custom_) {
            pugi::xml_node cd = OFD_AppendTextElement(cds, "CustomData", CA_WideToUTF8(v).view());
            cd.append_attribute("Name") = CA_WideToUTF8(n).c_str();
        }
    }
    kept_.WriteAllChildren(info);
    kept_.WriteAttributes(info);
}
