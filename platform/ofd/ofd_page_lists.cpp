#include "platform/ofd/ofd_page_lists.h"

#include <cstring>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_xml.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_xml.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsPagesName(std::string_view qname) {
    const size_t colon = qname.find(':');
    return OFD_SameFold(colon == std::string_view::npos ? qname : qname.substr(colon + 1), "Pages");
}

// The content of one <Pages> element of the root: [begin, end) of the part, cut into slices
// at its children's ends.
struct ListSpan {
    size_t name_at = 0;
    size_t begin = 0, end = 0;
    std::vector<size_t> cuts;
};

// Text that pugixml reads as UTF-8 without converting it: no BOM but UTF-8's, no NUL, and a
// declared encoding, if any, of UTF-8.
bool IsPlainUTF8(std::string_view x, size_t& start) {
    start = x.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    if (x.size() <= start || (x[start] != '<' && !IsSpace(x[start]))) return false;
    if (std::memchr(x.data(), 0, x.size())) return false;
    if (x.substr(start, 5) != "<?xml") return true;
    const size_t close = x.find("?>", start);
    if (close == std::string_view::npos) return false;
    const std::string_view decl = x.substr(start, close - start);
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return true;
    at = decl.find_first_of("\"'", at);
    if (at == std::string_view::npos) return false;
    const size_t end = decl.find(decl[at], at + 1);
    if (end == std::string_view::npos) return false;
    const std::string_view enc = decl.substr(at + 1, end - at - 1);
    return OFD_SameFold(enc, "utf-8") || OFD_SameFold(enc, "utf8");
}

// Finds the root's <Pages> elements by the markup alone. It needs to be right only where the
// part is well formed: what it finds is checked against pugixml's reading afterwards, and it
// gives up on what it does not follow (a DOCTYPE, say).
bool FindPageLists(std::string_view x, size_t start, size_t slice_bytes,
                   std::vector<ListSpan>& spans) {
    const size_t n = x.size();
    int depth = 0;  // elements open
    bool root_seen = false;
    bool in_list = false;
    size_t slice_start = 0;
    auto child_ended = [&](size_t at) {
        if (in_list && depth == 2 && at - slice_start >= slice_bytes) {
            spans.back().cuts.push_back(at);
            slice_start = at;
        }
    };
    for (size_t i = start; i < n;) {
        const size_t lt = x.find('<', i);
        if (lt == std::string_view::npos) break;
        i = lt;
        const std::string_view at = x.substr(i);
        if (at.substr(0, 2) == "<?") {
            const size_t e = x.find("?>", i + 2);
            if (e == std::string_view::npos) return false;
            i = e + 2;
        } else if (at.substr(0, 4) == "<!--") {
            const size_t e = x.find("-->", i + 4);
            if (e == std::string_view::npos) return false;
            i = e + 3;
        } else if (at.substr(0, 9) == "<![CDATA[") {
            const size_t e = x.find("]]>", i + 9);
            if (e == std::string_view::npos || depth == 0) return false;
            i = e + 3;
        } else if (at.substr(0, 2) == "<!") {
            return false;
        } else if (at.substr(0, 2) == "</") {
            const size_t e = x.find('>', i + 2);
            if (e == std::string_view::npos || depth == 0) return false;
            --depth;
            if (in_list && depth == 1) {
                spans.back().end = i;
                in_list = false;
            }
            i = e + 1;
            child_ended(i);
        } else {
            if (depth == 0 && root_seen) return false;
            const size_t name_at = i + 1;
            size_t j = name_at;
            while (j < n && !IsSpace(x[j]) && x[j] != '>' && x[j] != '/')
                ++j;
            if (j == name_at) return false;
            const std::string_view name = x.substr(name_at, j - name_at);
            bool empty = false;
            for (;;) {
                while (j < n && IsSpace(x[j]))
                    ++j;
                if (j >= n) return false;
                if (x[j] == '>') break;
                if (x[j] == '/') {
                    if (j + 1 >= n || x[j + 1] != '>') return false;
                    empty = true;
                    ++j;
                    break;
                }
                const size_t attr_at = j;
                while (j < n && x[j] != '=' && !IsSpace(x[j]) && x[j] != '>' && x[j] != '/')
                    ++j;
                if (j == attr_at) return false;
                while (j < n && IsSpace(x[j]))
                    ++j;
                if (j >= n || x[j] != '=') return false;
                ++j;
                while (j < n && IsSpace(x[j]))
                    ++j;
                if (j >= n || (x[j] != '"' && x[j] != '\'')) return false;
                const size_t close = x.find(x[j], j + 1);
                if (close == std::string_view::npos) return false;
                j = close + 1;
            }
            i = j + 1;
            root_seen = true;
            if (depth == 1 && IsPagesName(name)) {
                ListSpan span;
                span.name_at = name_at;
                span.begin = span.end = i;
                spans.push_back(span);
                in_list = !empty;
                slice_start = i;
            }
            if (!empty) ++depth;
            if (empty) child_ended(i);
        }
    }
    return depth == 0 && root_seen && !in_list;
}

// A list entry that holds nothing but its ID and its location, the only kind read apart:
// anything kept beside them would be resolved against elements a slice does not have. Read
// into entry as COFD_PageNode::Read would, in one pass over the attributes.
bool ReadPlainEntry(const pugi::xml_node& node, COFD_PageNode* entry) {
    if (!OFD_NameIs(node, "Page") || node.first_child()) return false;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        if (name == "ID") {
            uint32_t id = 0;
            if (entry && OFD_ParseUInt(a.value(), id)) entry->SetID(id);
        } else if (name == "BaseLoc") {
            if (entry) entry->SetBaseLoc(a.value());
        } else {
            return false;
        }
    }
    return true;
}

bool ReadSlice(std::string_view text, pugi::xml_document& slice, std::string& scratch,
               bool keep_pages, OFD_PageListsApart& out) {
    if (text.empty()) return true;
    scratch.assign(text);
    const pugi::xml_parse_result parsed =
        slice.load_buffer_inplace(scratch.data(), scratch.size(),
                                  kCA_XMLParseOptions | pugi::parse_fragment, pugi::encoding_utf8);
    if (!parsed) return false;
    for (pugi::xml_node node = slice.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) return false;
        if (node.type() != pugi::node_element) continue;
        auto entry = keep_pages ? std::make_unique<COFD_PageNode>() : nullptr;
        if (!ReadPlainEntry(node, entry.get())) return false;
        ++out.list_sizes.back();
        if (entry) out.pages.push_back(std::move(entry));
    }
    return true;
}

}  // namespace

bool OFD_ReadPageListsApart(std::string_view bytes, size_t slice_bytes, bool keep_pages,
                            OFD_PageListsApart& out) {
    // A page entry is the third level of the part; a limit below it is the whole parse's to
    // report.
    if (CA_GetLimit(CA_Limit::XMLDepth) < 3) return false;
    size_t start = 0;
    std::vector<ListSpan> spans;
    if (!IsPlainUTF8(bytes, start) || !FindPageLists(bytes, start, slice_bytes, spans) ||
        spans.empty())
        return false;

    pugi::xml_document slice;
    std::string scratch;
    for (const ListSpan& span : spans) {
        out.list_sizes.push_back(0);
        size_t from = span.begin;
        for (size_t cut : span.cuts) {
            if (cut > span.end) break;
            if (!ReadSlice(bytes.substr(from, cut - from), slice, scratch, keep_pages, out))
                return false;
            from = cut;
        }
        if (!ReadSlice(bytes.substr(from, span.end - from), slice, scratch, keep_pages, out))
            return false;
    }

    // The rest: the part with each list's content left out, where each list's name lands.
    std::vector<size_t> names;
    size_t total = bytes.size();
    for (const ListSpan& span : spans)
        total -= span.end - span.begin;
    out.rest_bytes.reserve(total);
    size_t from = 0;
    for (const ListSpan& span : spans) {
        names.push_back(out.rest_bytes.size() + (span.name_at - from));
        out.rest_bytes.append(bytes.substr(from, span.begin - from));
        from = span.end;
    }
    out.rest_bytes.append(bytes.substr(from));
    if (!CA_ParseXMLInPlaceQuietly(out.rest, out.rest_bytes.data(), out.rest_bytes.size()))
        return false;
    // Each list pugixml found must be one the scan found, in the same place, and empty now.
    size_t k = 0;
    for (pugi::xml_node c = out.rest.document_element().first_child(); c; c = c.next_sibling()) {
        if (!OFD_NameIs(c, "Pages")) continue;
        if (k >= names.size() || c.name() != out.rest_bytes.data() + names[k]) return false;
        for (pugi::xml_node e = c.first_child(); e; e = e.next_sibling())
            if (e.type() == pugi::node_element) return false;
        ++k;
    }
    return k == names.size();
}
