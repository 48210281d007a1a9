/*
 * Resolves the locations written in package parts to full part names without a leading slash, and
 * converts back. OFD_PartDir yields the folder that OFD_ResolveLoc and OFD_RelativeLoc take as
 * their base, empty for the root and otherwise ending in '/'. The last two functions compare names
 * without regard to ASCII case.
 */
#include "platform/ofd/ofd_loc.h"

#include <algorithm>
#include <vector>

namespace {

// Steps joined by single '/', none empty, "." or "..", and no '\\': what resolving leaves.
bool IsPlainPath(std::string_view path) {
    size_t start = 0;
    // Runs one past the end so that the last step is checked too; a trailing '/' leaves an empty
    // step and fails.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] == '\\') return false;
        if (i < path.size() && path[i] != '/') continue;
        const std::string_view step = path.substr(start, i - start);
        if (step.empty() || step == "." || step == "..") return false;
        start = i + 1;
    }
    return true;
}

}  // namespace

std::optional<std::string> OFD_ResolveLoc(std::string_view dir, std::string_view loc) {
    while (!loc.empty() && (loc.front() == ' ' || loc.front() == '\t'))
        loc.remove_prefix(1);
    while (!loc.empty() && (loc.back() == ' ' || loc.back() == '\t'))
        loc.remove_suffix(1);
    if (loc.empty()) return std::nullopt;
    // Nearly every location: a plain one in a plain folder resolves to the two joined.
    if ((dir.empty() || (dir.back() == '/' && IsPlainPath(dir.substr(0, dir.size() - 1)))) &&
        IsPlainPath(loc)) {
        std::string out;
        out.reserve(dir.size() + loc.size());
        return out.append(dir).append(loc);
    }
    std::string joined;
    const bool absolute = loc.front() == '/' || loc.front() == '\\';
    // No separator is added, so dir must bring its own '/': "Doc_0" with "a.xml" would give
    // "Doc_0a.xml".
    if (!absolute) joined.assign(dir);
    joined.append(loc);
    // These views point into joined, which must not change once the steps are being collected.
    std::vector<std::string_view> parts;
    for (char& c : joined)
        if (c == '\\') c = '/';
    std::string_view rest = joined;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        std::string_view step = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (step.empty() || step == ".") continue;
        if (step == "..") {
            // A step above the root fails instead of being dropped: from "Doc_0/", "../a.xml"
            // gives "a.xml", but "../../a.xml" gives nothing.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(step);
    }
    if (parts.empty()) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out.append(parts[i]);
    }
    return out;
}

std::string OFD_PartDir(std::string_view full_path) {
    const size_t slash = full_path.find_last_of("/\\");
    if (slash == std::string_view::npos) return {};
    std::string dir(full_path.substr(0, slash + 1));
    while (!dir.empty() && dir.front() == '/')
        dir.erase(0, 1);
    return dir;
}

std::string OFD_ResolvePart(std::string_view dir, std::string_view loc) {
    // Empty can stand for failure because a resolved location has at least one step.
    return OFD_ResolveLoc(dir, loc).value_or(std::string());
}

std::string OFD_RelativeLoc(std::string_view dir, std::string_view full_path) {
    // "Doc_0/Res/a.xml" seen from "Doc_0/" becomes "Res/a.xml"; a path outside the folder gets a
    // leading '/', which OFD_ResolveLoc reads as absolute.
    if (!dir.empty() && full_path.size() > dir.size() && full_path.substr(0, dir.size()) == dir)
        return std::string(full_path.substr(dir.size()));
    return "/" + std::string(full_path);
}

std::string OFD_StripLeadingSlashes(std::string_view path) {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return std::string(path);
}

namespace {

char FoldChar(char c) {
    // Bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact and the length is kept.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string OFD_FoldCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = FoldChar(c);
    return out;
}

bool OFD_SameFold(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldChar(x) == FoldChar(y);
           });
}
