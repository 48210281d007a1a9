/*
 * Resolves locations as text, without asking a file system. Push splits a path into a stack of
 * components and Join writes the stack back with a "/" before each one; the full, relative and
 * entry-name functions build on these. The wide overloads convert to UTF-8, call the narrow ones
 * and convert back.
 */
#include "platform/base/ca_location.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_convert.h"

namespace {

// Appends the components of path to parts, resolving "." and ".."; false when ".." climbs
// above the root.
bool Push(std::string_view path, std::vector<std::string_view>& parts) {
    size_t start = 0;
    // At start == size the part is empty and the loop then ends, so an empty path or a trailing
    // separator adds nothing.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            // The view points into the caller's text, which must outlive parts.
            parts.push_back(part);
        }
        start = end + 1;
    }
    return true;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string Join(const std::vector<std::string_view>& parts) {
    std::string out;
    for (std::string_view p : parts) {
        out += '/';
        out.append(p);
    }
    return out;
}

CCA_WString Widen(const CCA_String& s) {
    return CA_UTF8ToWide(s.view());
}
CCA_String Narrow(const CCA_WString& s) {
    return CA_WideToUTF8(s);
}

}  // namespace

CCA_String OFD_GetFileDir(const CCA_String& location) {
    std::string_view loc = location.view();
    const size_t slash = loc.find_last_of("/\\");
    if (slash == std::string_view::npos) return {};
    std::string dir(loc.substr(0, slash + 1));
    // Only separators change; "." and ".." stay as written.
    for (char& c : dir)
        if (c == '\\') c = '/';
    return dir;
}

CCA_String OFD_LocRelativeToFull(const CCA_String& dir, const CCA_String& location) {
    const std::string_view loc = location.view();
    if (loc.empty()) return {};
    std::vector<std::string_view> parts;
    // A relative location continues on the components of dir: "/Doc_0/Forms/" with "../Res/a.png"
    // goes from Doc_0, Forms back to Doc_0 and ends as "/Doc_0/Res/a.png".
    if (!IsSeparator(loc.front()) && !Push(dir.view(), parts)) return {};
    if (!Push(loc, parts) || parts.empty()) return {};
    return Join(parts);
}

CCA_String OFD_LocFullToRelative(const CCA_String& full, const CCA_String& dir) {
    std::vector<std::string_view> target;
    std::vector<std::string_view> base;
    if (!Push(full.view(), target) || target.empty()) return full;
    if (!Push(dir.view(), base)) return Join(target);
    // A base as deep as the target cannot be a folder above it; returning here also keeps
    // target[i] in range below.
    if (base.size() >= target.size()) return Join(target);
    // Whole components are compared, so "/Doc_1" does not count as a folder of "/Doc_10/a.xml".
    for (size_t i = 0; i < base.size(); ++i)
        if (base[i] != target[i]) return Join(target);
    std::string out;
    for (size_t i = base.size(); i < target.size(); ++i) {
        if (!out.empty()) out += '/';
        out.append(target[i]);
    }
    return out;
}

CCA_String OFD_LocToEntryName(const CCA_String& location) {
    // "/" adds no components, so "a/./b.xml" becomes "/a/b.xml", and Mid drops the leading "/".
    const CCA_String full = OFD_LocRelativeToFull("/", location);
    return full.IsEmpty() ? CCA_String() : full.Mid(1);
}

CCA_WString OFD_GetFileDir(const CCA_WString& location) {
    return Widen(OFD_GetFileDir(Narrow(location)));
}

CCA_WString OFD_LocRelativeToFull(const CCA_WString& dir, const CCA_WString& location) {
    return Widen(OFD_LocRelativeToFull(Narrow(dir), Narrow(location)));
}

CCA_WString OFD_LocFullToRelative(const CCA_WString& full, const CCA_WString& dir) {
    return Widen(OFD_LocFullToRelative(Narrow(full), Narrow(dir)));
}
