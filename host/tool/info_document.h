// What quire info reads of a document: its pages, metadata (custom data included),
// permissions, outline size, signatures and custom tags. Each part is read here and printed by
// cmd_info.cpp in both forms, so that a new part is one member, one reader line and two printers.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quire/quire.h"
#include "quire/signatures.h"

namespace quire_tool {

struct PageInfo {
    double width = 0;
    double height = 0;
    bool loaded = true;
    std::map<std::string, int> annots;  // by type name
};

// A custom tag's type and the value of each of its leaves.
struct CustomTagInfo {
    CCA_String type;
    std::vector<quire::CustomTagField> fields;
};

struct DocumentInfo {
    std::vector<PageInfo> pages;
    G_MetaDatas metadata;
    int permissions = 511;
    int copies = -1;
    bool hasPeriod = false;
    CCA_String validFrom, validTo;
    int outlineItems = -1;  // -1: the document has no outline
    std::vector<quire::SignatureInfo> signatures;
    std::vector<CustomTagInfo> customTags;

    bool Restricts() const { return permissions != 511 || copies != -1 || hasPeriod; }
};

// Reads the document, one page at a time; false when a page cannot be loaded (each one is
// marked and reported to onFailedPage with its number from 1).
bool ReadDocumentInfo(IG_Document* document, DocumentInfo& info,
                      const std::function<void(int number)>& onFailedPage);

// The metadata the tool shows, as pdfinfo names them, with the JSON key of each.
struct MetadataField {
    const char* label;
    const char* key;
    CCA_String G_MetaDatas::*field;
};
const std::vector<MetadataField>& MetadataFields();

// The permission bits by name, lowest first.
extern const char* const kPermissionNames[9];

}  // namespace quire_tool
