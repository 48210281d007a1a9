/*
 * Turns XML bytes into pugixml documents and documents back into UTF-8 text. The parsing calls
 * come down to Parse, which has iconv convert what pugixml does not read, parses, and then refuses
 * a document with no root, an entity declaration or elements nested too deep. The factory methods
 * wrap this in a CCA_XMLDoc, which owns the bytes when its nodes may point into them. For writing,
 * CA_SerializeXML puts a fixed declaration before the nodes, and StringWriter escapes carriage
 * returns on the way out.
 */
#include "platform/base/ca_xml.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"

namespace {

std::string PartLabel(std::string_view part) {
    return part.empty() ? std::string("XML part") : std::string(part);
}

// Returns false whatever it is given, so that callers can end with it. With log off only the
// warning is dropped; error, when given, is still filled in.
bool Fail(CA_XMLError* error, CA_XMLErrorCode code, std::string_view part, const std::string& what,
          size_t offset = 0, bool log = true) {
    const std::string message = PartLabel(part) + ": " + what;
    if (log) CA_LogWarning("%s", message.c_str());
    if (error) {
        error->code = code;
        error->offset = offset;
        error->message = message;
    }
    return false;
}

// In ASCII, as encoding names are: std::tolower would follow whatever locale the host set.
std::string Lower(std::string_view s) {
    CCA_String out(s);
    out.MakeLower();
    return std::move(out.str());
}

// The encoding named in the XML declaration, lower-cased; empty when there is none or a BOM
// already says what the bytes are.
std::string DeclaredEncoding(const char* data, size_t size) {
    if (size >= 2 && ((uint8_t(data[0]) == 0xFE && uint8_t(data[1]) == 0xFF) ||
                      (uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xFE)))
        return {};
    if (size >= 3 && uint8_t(data[0]) == 0xEF && uint8_t(data[1]) == 0xBB &&
        uint8_t(data[2]) == 0xBF)
        return {};
    // Only the first 512 bytes are searched, and the declaration must start at the first byte.
    // UTF-16 without a BOM has a zero byte between the letters, so it does not match and is left
    // to pugixml's own detection.
    const std::string_view head(data, std::min<size_t>(size, 512));
    if (head.substr(0, 5) != "<?xml") return {};
    const size_t end = head.find("?>");
    if (end == std::string_view::npos) return {};
    const std::string_view decl = head.substr(0, end);
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    // The value may stand in either kind of quote and ends at the same kind: encoding='GBK' gives
    // "gbk".
    at = decl.find_first_of("\"'", at);
    if (at == std::string_view::npos) return {};
    const char quote = decl[at];
    const size_t close = decl.find(quote, at + 1);
    if (close == std::string_view::npos) return {};
    return Lower(decl.substr(at + 1, close - at - 1));
}

// Encodings pugixml reads by itself (or that are byte-identical to UTF-8).
bool PugiReadsEncoding(const std::string& enc) {
    static const char* const kKnown[] = {"utf-8",    "utf8",     "us-ascii",   "ascii",
                                         "utf-16",   "utf-16le", "utf-16be",   "utf-32",
                                         "utf-32le", "utf-32be", "iso-8859-1", "latin1"};
    for (const char* k : kKnown)
        if (enc == k) return true;
    return false;
}

// An encoding iconv does not know fails before out is touched; bad input found later leaves out
// empty.
bool ConvertToUTF8(const char* data, size_t size, const std::string& from, std::string& out) {
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    // A first guess, not a bound: 100 bytes of input get 216, but a single byte can become three
    // in UTF-8, as the euro sign of windows-1252 does.
    out.resize(size * 2 + 16);
    char* in = const_cast<char*>(data);
    size_t in_left = size;
    size_t done = 0;
    bool ok = true;
    while (in_left > 0) {
        char* dst = out.data() + done;
        size_t out_left = out.size() - done;
        const size_t r = iconv(cd, &in, &in_left, &dst, &out_left);
        done = out.size() - out_left;
        if (r != static_cast<size_t>(-1)) break;
        // iconv has moved in and in_left past what it converted, so the loop goes on where it
        // stopped. dst is taken afresh each round because growing out may move its storage.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false;  // invalid or truncated input
        break;
    }
    iconv_close(cd);
    out.resize(ok ? done : 0);
    return ok;
}

// Looks for the word ENTITY anywhere in a top-level DOCTYPE, so an attribute list that uses the
// type ENTITY counts too. It depends on the parse options keeping the DOCTYPE node.
bool HasEntityDeclaration(const pugi::xml_document& doc) {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_doctype && std::strstr(n.value(), "ENTITY")) return true;
    }
    return false;
}

// Stops the walk at the first node deeper than the limit. pugixml's own traversal keeps the
// check to one call per node, a fraction of the parse.
struct DepthWalker final : pugi::xml_tree_walker {
    int limit;
    bool too_deep = false;
    explicit DepthWalker(int l) : limit(l) {}
    bool for_each(pugi::xml_node& node) override {
        // The root element is level 1 and its children are depth() 0, level 2. Text inside
        // an element at the limit is deeper still, so only elements are measured.
        if (node.type() == pugi::node_element && depth() + 2 > limit) {
            // With a limit of 3, a child of the root (depth 0) measures 2 and a grandchild 3; an
            // element below that measures 4 and ends the walk.
            too_deep = true;
            return false;
        }
        return true;
    }
};

// pugixml escapes carriage returns in attribute values but writes them raw in text. Its
// output holds no other raw one: names cannot, and the parser turns those of CDATA sections
// into line feeds (comments and instructions are not read).
struct StringWriter final : pugi::xml_writer {
    std::string& out;
    explicit StringWriter(std::string& o) : out(o) {}
    // Each chunk is handled by itself, as a carriage return is one byte and cannot be split
    // between two. Left raw, it would be read back as a line feed, since XML parsers normalise
    // line ends.
    void write(const void* data, size_t size) override {
        const std::string_view chunk(static_cast<const char*>(data), size);
        for (size_t at = 0; at < chunk.size();) {
            const size_t cr = chunk.find('\r', at);
            out.append(chunk.substr(at, cr == std::string_view::npos ? cr : cr - at));
            if (cr == std::string_view::npos) break;
            out.append("&#13;");
            at = cr + 1;
        }
    }
};

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

}  // namespace

namespace {

// Every failure leaves doc empty, never half parsed. With in_place, doc may point into data, which
// is overwritten and must then outlive it.
bool Parse(pugi::xml_document& doc, void* data, size_t size, bool in_place, CA_XMLError* error,
           std::string_view part, bool log = true) {
    doc.reset();
    if (!data || size == 0)
        return Fail(error, CA_XMLErrorCode::InvalidArgument, part, "no XML data", 0, log);
    const char* bytes = static_cast<const char*>(data);

    pugi::xml_parse_result result;
    const std::string declared = DeclaredEncoding(bytes, size);
    if (!declared.empty() && !PugiReadsEncoding(declared)) {
        // pugixml would take the common spelling "latin-1" for UTF-8, and iconv knows it only
        // as "latin1".
        const std::string from = declared == "latin-1" ? "latin1" : declared;
        std::string converted;
        if (!ConvertToUTF8(bytes, size, from, converted))
            return Fail(error, CA_XMLErrorCode::BadEncoding, part,
                        "text cannot be read in the declared encoding \"" + declared + "\"", 0,
                        log);
        // pugixml copies the text, since converted ends with this block. The encoding is given
        // outright because the text's own declaration still names the old one.
        result = doc.load_buffer(converted.data(), converted.size(), kCA_XMLParseOptions,
                                 pugi::encoding_utf8);
    } else if (in_place) {
        result = doc.load_buffer_inplace(data, size, kCA_XMLParseOptions, pugi::encoding_auto);
    } else {
        result = doc.load_buffer(data, size, kCA_XMLParseOptions, pugi::encoding_auto);
    }
    if (result.status == pugi::status_no_document_element) {
        doc.reset();
        return Fail(error, CA_XMLErrorCode::NoRoot, part, "no root element", 0, log);
    }
    if (!result) {
        // The offset counts in the text pugixml parsed, so after a conversion it is a position in
        // the UTF-8, not in the caller's bytes.
        const size_t offset = result.offset > 0 ? static_cast<size_t>(result.offset) : 0;
        doc.reset();
        return Fail(
            error, CA_XMLErrorCode::Malformed, part,
            "malformed XML at offset " + std::to_string(offset) + ": " + result.description(),
            offset, log);
    }
    if (HasEntityDeclaration(doc)) {
        doc.reset();
        return Fail(error, CA_XMLErrorCode::EntityDeclared, part,
                    "the document declares entities in its DOCTYPE; refused", 0, log);
    }
    if (!doc.document_element()) {
        doc.reset();
        return Fail(error, CA_XMLErrorCode::NoRoot, part, "no root element", 0, log);
    }
    const uint64_t limit = CA_GetLimit(CA_Limit::XMLDepth);
    // Capped so that a larger limit, say 2^40, still fits an int; the message below gives the
    // limit as set.
    DepthWalker walker(static_cast<int>(std::min<uint64_t>(limit, 1u << 30)));
    doc.document_element().traverse(walker);
    if (walker.too_deep) {
        doc.reset();
        return Fail(error, CA_XMLErrorCode::TooDeep, part,
                    "elements nested deeper than " + std::to_string(limit) + " levels", 0, log);
    }
    if (error) *error = CA_XMLError();
    return true;
}

}  // namespace

bool CA_ParseXML(pugi::xml_document& doc, const void* data, size_t size, CA_XMLError* error,
                 std::string_view part) {
    return Parse(doc, const_cast<void*>(data), size, false, error, part);
}

bool CA_ParseXMLInPlace(pugi::xml_document& doc, void* data, size_t size, CA_XMLError* error,
                        std::string_view part) {
    return Parse(doc, data, size, true, error, part);
}

bool CA_ParseXMLInPlaceQuietly(pugi::xml_document& doc, void* data, size_t size) {
    // A failure shows in the return value alone: no error is filled and nothing is logged.
    return Parse(doc, data, size, true, nullptr, {}, false);
}

void CA_SerializeXML(const pugi::xml_document& doc, std::string& out) {
    out.clear();
    out.append(kDeclaration);
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_declaration) continue;  // ours above says UTF-8, the truth
        CA_AppendXML(n, out);
    }
}

void CA_AppendXML(const pugi::xml_node& node, std::string& out) {
    StringWriter writer(out);
    // Raw format adds no indentation or line breaks, which could be read back as text. The output
    // goes after what out already holds.
    node.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
}

ICA_XMLNode CCA_XMLDoc::CreateRoot(std::string_view qualified_name) {
    // Emptied before the buffer goes, as nodes from an in-place parse may point into it. An empty
    // name still drops the old content and gives a null node.
    doc_.reset();
    std::vector<uint8_t>().swap(buffer_);  // nothing points into the old text any more
    modified_ = true;
    if (qualified_name.empty()) return ICA_XMLNode(pugi::xml_node(), this);
    return ICA_XMLNode(doc_.append_child(std::string(qualified_name).c_str()), this);
}

ICA_XMLNode CCA_XMLDoc::CreateOFDRoot(std::string_view local) {
    // The prefix used in the name has to be bound on the root itself: "Document" gives
    // ofd:Document with an xmlns:ofd attribute.
    ICA_XMLNode root = CreateRoot("ofd:" + std::string(local));
    if (root)
        root.Pugi().append_attribute("xmlns:ofd").set_value(std::string(kCA_OFDNamespace).c_str());
    return root;
}

std::unique_ptr<CCA_XMLDoc> CCA_XMLFactory::CreateXMLDoc() {
    return std::make_unique<CCA_XMLDoc>();
}

std::unique_ptr<CCA_XMLDoc> CCA_XMLFactory::ParseXMLDoc(const void* data, size_t size,
                                                        CA_XMLError* error, std::string_view part) {
    auto doc = std::make_unique<CCA_XMLDoc>();
    if (!CA_ParseXML(doc->Pugi(), data, size, error, part)) return nullptr;
    doc->SetPartName(CCA_String(part));
    return doc;
}

std::unique_ptr<CCA_XMLDoc> CCA_XMLFactory::ParseXMLDoc(std::vector<uint8_t>&& bytes,
                                                        CA_XMLError* error, std::string_view part) {
    auto doc = std::make_unique<CCA_XMLDoc>();
    // Moved in before parsing, because the nodes may point into these bytes and the document has
    // to own them as long as it lives. The caller's vector is given up even when parsing fails.
    doc->buffer_ = std::move(bytes);
    if (!CA_ParseXMLInPlace(doc->Pugi(), doc->buffer_.data(), doc->buffer_.size(), error, part))
        return nullptr;
    doc->SetPartName(CCA_String(part));
    return doc;
}

std::unique_ptr<CCA_XMLDoc> CCA_XMLFactory::ParseXMLDoc(ICA_StreamReader* reader,
                                                        CA_XMLError* error, std::string_view part) {
    if (!reader) {
        Fail(error, CA_XMLErrorCode::InvalidArgument, part, "no stream to read");
        return nullptr;
    }
    // Memory the reader holds is parsed from a copy so that it stays unchanged; otherwise the
    // bytes are read into a vector that the document takes over and parses in place.
    if (const uint8_t* buffer = reader->GetBuffer())
        return ParseXMLDoc(buffer, static_cast<size_t>(reader->GetSize()), error, part);
    std::vector<uint8_t> bytes;
    if (!reader->ReadAll(bytes)) {
        Fail(error, CA_XMLErrorCode::ReadFailed, part, "the stream could not be read");
        return nullptr;
    }
    return ParseXMLDoc(std::move(bytes), error, part);
}

bool CCA_XMLFactory::SaveXMLDoc(const CCA_XMLDoc* doc, ICA_StreamWriter* writer,
                                const char* encoding) {
    if (!doc || !writer) return false;
    // Null or empty means UTF-8. Case does not matter, but the spelling does: "UTF-8" passes and
    // "utf8" is refused.
    if (encoding && *encoding && Lower(encoding) != "utf-8") {
        CA_LogError("%s: cannot write XML in encoding \"%s\"; only UTF-8 is written",
                    PartLabel(doc->GetPartName().view()).c_str(), encoding);
        return false;
    }
    std::string text;
    CA_SerializeXML(doc->Pugi(), text);
    if (!writer->WriteBlock(text.data(), text.size())) {
        CA_LogError("%s: writing the XML failed", PartLabel(doc->GetPartName().view()).c_str());
        return false;
    }
    return true;
}

std::string CCA_XMLFactory::SaveXMLDocToString(const CCA_XMLDoc& doc) {
    std::string text;
    CA_SerializeXML(doc.Pugi(), text);
    return text;
}

ICA_StreamReader* CA_CreateReaderFromXMLDoc(const CCA_XMLDoc* doc) {
    if (!doc) return nullptr;
    std::string text;
    CA_SerializeXML(doc->Pugi(), text);
    // text ends with this function, so the reader needs bytes of its own.
    return ICA_StreamReader::CreateMemoryStreamReaderCopy(text.data(), text.size());
}
