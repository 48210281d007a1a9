// A document's metadata: the DocInfo entry of "OFD.xml" (identifier, title, dates, keywords,
// custom data). Changes mark the package so that "OFD.xml" is written again.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Package;

class COFD_Metadata {
public:
    explicit COFD_Metadata(COFD_Package* package) : package_(package) {}

    // The simple fields by their element name: "DocID", "Title", "Author", "Subject",
    // "Abstract", "CreationDate", "ModDate", "DocUsage", "Cover", "Creator", "CreatorVersion".
    // Unknown names give the empty string / false. A field that is set, or was read, is
    // written even when empty: an empty element says something of its own.
    CCA_WString GetField(std::string_view name) const;
    bool SetField(std::string_view name, const CCA_WString& value);
    // The same without marking the package: for metadata made to stand in for missing one.
    bool InitField(std::string_view name, const CCA_WString& value);

    const std::vector<CCA_WString>& GetKeywords() const { return keywords_; }
    void SetKeywords(std::vector<CCA_WString> keywords);

    // Custom data in document order; a name may appear once.
    int GetCustomDataCount() const { return static_cast<int>(custom_.size()); }
    const std::pair<CCA_WString, CCA_WString>& GetCustomData(int index) const {
        return custom_[index];
    }
    CCA_WString GetCustomData(const CCA_WString& name) const;
    // Adds the entry, or replaces the value of the entry of that name.
    void AddCustomData(const CCA_WString& name, const CCA_WString& value);
    bool RemoveCustomData(const CCA_WString& name);

    void Read(const pugi::xml_node& node);
    void Write(pugi::xml_node parent) const;

private:
    void Touch();

    COFD_Package* package_;
    std::vector<std::pair<std::string, CCA_WString>> fields_;  // schema-ordered on write
    std::vector<CCA_WString> keywords_;
    std::vector<std::pair<CCA_WString, CCA_WString>> custom_;
    COFD_KeptNodes kept_;
};
