// XML parts: parsing untrusted bytes, the document object, and writing UTF-8 back.
//
//   CA_XMLError error;
//   std::unique_ptr<CCA_XMLDoc> doc =
//       CCA_XMLFactory::ParseXMLDoc(bytes.data(), bytes.size(), &error, "Doc_0/Document.xml");
//   if (!doc) return Fail(error.message);               // says which part and what was wrong
//   ICA_XMLNode root = doc->GetRoot();
//   ...
//   CCA_XMLFactory::SaveXMLDoc(doc.get(), writer);         // <?xml ... encoding="UTF-8"?>...
//
// Parsing refuses malformed XML, a DOCTYPE that declares entities, nesting deeper than the
// XMLDepth limit (ca_limits.h) and text in an encoding iconv does not know. External
// entities are never fetched. Parts in another declared encoding (GB18030, GBK, ...) are
// converted to UTF-8. The tree keeps every element and attribute it was given, known or not,
// so a load followed by a save writes them all back. Elements holding only whitespace keep
// it (a TextCode of one space is text, not layout).
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_stream.h"
#include "platform/base/ca_string.h"
#include "platform/base/ca_xml_node.h"

enum class CA_XMLErrorCode {
    None = 0,
    InvalidArgument,  // null or empty input
    ReadFailed,       // the stream could not be read
    Malformed,        // not well-formed XML (pugixml's description and the offset)
    NoRoot,           // well-formed but without a root element
    EntityDeclared,   // a DOCTYPE that declares entities
    TooDeep,          // nesting beyond the XMLDepth limit
    BadEncoding,      // an encoding that cannot be converted, or invalid bytes in it
    WriteFailed,      // the output stream refused the bytes
};

struct CA_XMLError {
    CA_XMLErrorCode code = CA_XMLErrorCode::None;
    size_t offset = 0;   // byte offset of a parse error in the input
    CCA_String message;  // "<part>: <what was wrong>", ready for a log line
};

// The pugixml options every part is parsed with.
inline constexpr unsigned int kCA_XMLParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;

// Parses bytes into a pugi document with the checks above; part names the input in the
// error message. On failure doc is left empty.
bool CA_ParseXML(pugi::xml_document& doc, const void* data, size_t size,
                 CA_XMLError* error = nullptr, std::string_view part = {});
// The same, parsing in place: pugixml rewrites data and the tree points into it, so data must
// stay unchanged and alive as long as doc holds this tree. Saves a copy of every part.
bool CA_ParseXMLInPlace(pugi::xml_document& doc, void* data, size_t size,
                        CA_XMLError* error = nullptr, std::string_view part = {});
// The same without the warning a failure logs, for bytes that are parsed again where a
// failure is told (a first try on another thread, whose log lines would come out of turn).
bool CA_ParseXMLInPlaceQuietly(pugi::xml_document& doc, void* data, size_t size);
// Serialises a pugi document as UTF-8 with an XML declaration and no added indentation.
void CA_SerializeXML(const pugi::xml_document& doc, std::string& out);
// Appends the node (a document: its children) as UTF-8 without a declaration or added
// indentation. A carriage return in text is written as "&#13;": a reader turns a literal
// one into a line feed, so text read from a reference would not read back the same.
void CA_AppendXML(const pugi::xml_node& node, std::string& out);

class CCA_XMLDoc {
public:
    CCA_XMLDoc() = default;
    CCA_XMLDoc(const CCA_XMLDoc&) = delete;
    CCA_XMLDoc& operator=(const CCA_XMLDoc&) = delete;

    pugi::xml_document& Pugi() { return doc_; }
    const pugi::xml_document& Pugi() const { return doc_; }

    // The root element; null for an empty document.
    ICA_XMLNode GetRoot() { return ICA_XMLNode(doc_.document_element(), this); }
    // Replaces the whole content by one root element with that qualified name.
    ICA_XMLNode CreateRoot(std::string_view qualified_name);
    // A root "ofd:<local>" with the prefix bound to the standard's namespace.
    ICA_XMLNode CreateOFDRoot(std::string_view local);

    // Changes made through ICA_XMLNode set the flag; savers clear it.
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // The part the document came from or goes to, for problem records.
    const CCA_String& GetPartName() const { return part_; }
    void SetPartName(const CCA_String& part) { part_ = part; }

private:
    friend class CCA_XMLFactory;
    std::vector<uint8_t> buffer_;  // the text a tree parsed in place points into
    pugi::xml_document doc_;
    bool modified_ = false;
    CCA_String part_;
};

class CCA_XMLFactory {
public:
    // A new empty document (no root yet).
    static std::unique_ptr<CCA_XMLDoc> CreateXMLDoc();
    // Null on failure, with error filled and a warning logged.
    static std::unique_ptr<CCA_XMLDoc> ParseXMLDoc(const void* data, size_t size,
                                                   CA_XMLError* error = nullptr,
                                                   std::string_view part = {});
    // Takes the bytes and parses them in place (no copy); the document keeps them.
    static std::unique_ptr<CCA_XMLDoc> ParseXMLDoc(std::vector<uint8_t>&& bytes,
                                                   CA_XMLError* error = nullptr,
                                                   std::string_view part = {});
    static std::unique_ptr<CCA_XMLDoc> ParseXMLDoc(ICA_StreamReader* reader,
                                                   CA_XMLError* error = nullptr,
                                                   std::string_view part = {});
    // Writes the document to writer. Only "UTF-8" (any case, or null) is written; another
    // encoding name is refused. False when the writer fails.
    static bool SaveXMLDoc(const CCA_XMLDoc* doc, ICA_StreamWriter* writer,
                           const char* encoding = "UTF-8");
    static std::string SaveXMLDocToString(const CCA_XMLDoc& doc);
};

// A memory reader over the serialised document (UTF-8 with declaration); the caller owns it.
// Null for a null document.
ICA_StreamReader* CA_CreateReaderFromXMLDoc(const CCA_XMLDoc* doc);
