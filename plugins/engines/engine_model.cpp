/*
 * Keeps an engine's settings as a map of numbers that the table of names, defaults and ranges
 * governs. Loading a file and setting a single value pass through the same lookup and number
 * check, so a stored value is either a default or one within its range.
 */
#include "engine_model.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qvengine {
namespace {

std::string Trim(const std::string& s) {
    // Stripping '\r' as well lets files with CRLF line ends load.
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

const ModelSetting* Find(const ModelSetting* table, const std::string& name) {
    for (const ModelSetting* s = table; s->name; ++s)
        if (name == s->name) return s;
    return nullptr;
}

bool Parse(const ModelSetting& setting, const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be one number, so "3x" fails here. strtod also accepts "inf" and "nan",
    // and a NaN would slip through both range comparisons below.
    if (*end || errno || !std::isfinite(value)) return false;
    if (value < setting.min || value > setting.max) return false;
    out = value;
    return true;
}

}  // namespace

EngineModel::EngineModel(const ModelSetting* table) : table_(table) {
    for (const ModelSetting* s = table; s->name; ++s)
        values_[s->name] = s->value;
}

bool EngineModel::Load(const char* path) {
    if (!path) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // One byte over the limit is enough to tell a file that is too large from one that just fits.
    std::string bytes(kMaxModelBytes + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(file.gcount()));
    if (bytes.size() > kMaxModelBytes) return false;

    // Changes go into a copy, so a bad line leaves the current values alone; settings the file
    // doesn't name keep theirs.
    std::map<std::string, double> next = values_;
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return false;
        const std::string name = Trim(line.substr(0, colon));
        const ModelSetting* setting = Find(table_, name);
        double value = 0;
        if (!setting || !Parse(*setting, Trim(line.substr(colon + 1)), value)) return false;
        next[name] = value;
    }
    values_ = std::move(next);
    return true;
}

bool EngineModel::Set(const std::string& name, const std::string& value) {
    const ModelSetting* setting = Find(table_, name);
    double parsed = 0;
    if (!setting || !Parse(*setting, Trim(value), parsed)) return false;
    values_[name] = parsed;
    return true;
}

double EngineModel::Get(const char* name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? 0 : it->second;
}

}  // namespace qvengine
