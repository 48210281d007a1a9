/*
 * Reads two zip archives into maps from entry name to bytes and lists where the maps differ. XML
 * parts are first rewritten as indented text without prefixes, namespace declarations or outer
 * white space and with attributes sorted; other parts are compared byte for byte. When either
 * archive fails to read, the comparison ends there, since an empty map would otherwise pass for a
 * package without parts.
 */
#include "tests/support/ofd_compare.h"

#include <zip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace quire_test {

namespace {

// "ofd:Page" gives "Page". The result points into the caller's characters and must not outlive
// them.
std::string_view Local(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string Trim(std::string_view s) {
    // The cast matters for UTF-8 text: std::isspace is undefined for the negative values such
    // bytes take where char is signed.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return std::string(s);
}

// Writes the children of node, not node itself, so the document is passed in to start at the root
// element. No closing tags are written; the indent alone, two spaces a level, shows the nesting.
void Canonical(const pugi::xml_node& node, int depth, std::ostringstream& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            out << std::string(static_cast<size_t>(depth) * 2, ' ') << '<' << Local(c.name());
            std::vector<std::pair<std::string, std::string>> attrs;
            for (const pugi::xml_attribute& a : c.attributes()) {
                const std::string_view name = a.name();
                // Tested before the prefix goes, as Local would turn xmlns:ofd into a plain ofd.
                if (name.substr(0, 5) == "xmlns") continue;
                attrs.emplace_back(std::string(Local(name)), a.value());
            }
            std::sort(attrs.begin(), attrs.end());
            for (const auto& [n, v] : attrs)
                out << ' ' << n << "=\"" << v << '"';
            out << ">\n";
            Canonical(c, depth + 1, out);
        } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            const std::string text = Trim(c.value());
            if (!text.empty())
                out << std::string(static_cast<size_t>(depth) * 2, ' ') << '"' << text << "\"\n";
        }
    }
}

// False when the archive or one of its entries cannot be read: two such packages must not
// compare as equal.
bool ReadParts(const std::string& path, std::map<std::string, std::string>& parts) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) return false;
    bool ok = true;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
            ok = false;
            break;
        }
        std::string name = st.name;
        if (name.empty() || name.back() == '/') continue;
        // /Doc_0/a.xml and Doc_0/a.xml name the same part and get the same key.
        while (!name.empty() && name.front() == '/')
            name.erase(0, 1);
        zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!f) {
            ok = false;
            break;
        }
        std::string data(static_cast<size_t>(st.size), '\0');
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        ok = got == static_cast<zip_int64_t>(st.size);
        parts[name] = std::move(data);
    }
    zip_discard(zip);
    // A short read may have left half a part in the map, so a failure hands back nothing.
    if (!ok) parts.clear();
    return ok;
}

}  // namespace

std::map<std::string, std::string> ReadPackageParts(const std::string& path) {
    std::map<std::string, std::string> parts;
    ReadParts(path, parts);
    return parts;
}

std::string CanonicalXML(const std::string& bytes) {
    pugi::xml_document doc;
    // Bytes that do not parse stand for themselves, so two broken parts are equal only when
    // identical.
    if (!doc.load_buffer(bytes.data(), bytes.size())) return bytes;
    std::ostringstream out;
    Canonical(doc, 0, out);
    return out.str();
}

std::vector<std::string> ComparePackages(const std::string& first, const std::string& second) {
    std::map<std::string, std::string> a, b;
    std::vector<std::string> diffs;
    if (!ReadParts(first, a)) diffs.push_back("cannot read first: " + first);
    if (!ReadParts(second, b)) diffs.push_back("cannot read second: " + second);
    // Checked after both reads, so that two unreadable packages are both named.
    if (!diffs.empty()) return diffs;
    auto is_xml = [](const std::string& name) {
        return name.size() > 4 &&
               (name.substr(name.size() - 4) == ".xml" || name.substr(name.size() - 4) == ".XML");
    };
    for (const auto& [name, data] : a) {
        auto it = b.find(name);
        if (it == b.end()) {
            diffs.push_back("only in first: " + name);
            continue;
        }
        const bool same =
            is_xml(name) ? CanonicalXML(data) == CanonicalXML(it->second) : data == it->second;
        if (!same) diffs.push_back("differs: " + name);
    }
    for (const auto& [name, data] : b)
        if (!a.count(name)) diffs.push_back("only in second: " + name);
    return diffs;
}

}  // namespace quire_test
