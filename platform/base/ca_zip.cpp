// Entry names and the problem record the zip reader (ca_zip_reader.cpp) and writer
// (ca_zip_writer.cpp) share.
#include <zip.h>

#include "platform/base/ca_zip.h"
#include "platform/base/ca_zip_problem.h"

bool CA_ReportZipFailure(CA_LogLevel level, std::string_view archive, CA_ZipError* error,
                         CA_ZipErrorCode code, std::string_view entry, const std::string& what) {
    std::string message(archive);
    message += ": ";
    if (!entry.empty()) message.append(entry).append(": ");
    message += what;
    // The message goes through "%s" because entry names may hold percent signs, and it is logged
    // before the move below empties it.
    CA_Log(level, "%s", message.c_str());
    if (error) {
        error->code = code;
        error->message = std::move(message);
    }
    // The result is false on each path, so a caller can report and fail in one return statement.
    return false;
}

std::string CA_LibzipErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // The text is copied before zip_error_fini, which may free the string libzip returned.
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

namespace {

// A name CA_NormalizeZipName would give back as it is.
bool IsNormalZipName(std::string_view name) {
    // Broader than the drive-letter test in CA_NormalizeZipName: "1:x" fails here and merely takes
    // the copying road, which gives it back unchanged.
    if (name.empty() || (name.size() >= 2 && name[1] == ':')) return false;
    size_t start = 0;
    // Runs one step past the last character so that the final component is checked too; "a/" ends
    // in an empty one and is not normal.
    for (size_t at = 0; at <= name.size(); ++at) {
        if (at < name.size() && name[at] != '/') {
            if (name[at] == '\\') return false;
            continue;
        }
        const std::string_view part = name.substr(start, at - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = at + 1;
    }
    return true;
}

}  // namespace

bool CA_NormalizeZipName(std::string_view name, std::string& out) {
    out.clear();
    if (name.empty()) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    out.reserve(name.size());
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would not leave the root.
        if (part == "..") {
            out.clear();
            return false;
        }
        if (!part.empty() && part != ".") {
            // The separator is written only between kept components, so "a\.\b//c" becomes "a/b/c"
            // with no slash at either end.
            if (!out.empty()) out += '/';
            out.append(part);
        }
        start = end + 1;
    }
    // A name made only of dropped components, such as "./", leaves nothing and is refused.
    return !out.empty();
}

std::optional<std::string_view> CA_NormalZipName(std::string_view name, std::string& scratch) {
    if (IsNormalZipName(name)) return name;
    if (!CA_NormalizeZipName(name, scratch)) return std::nullopt;
    return std::string_view(scratch);
}
