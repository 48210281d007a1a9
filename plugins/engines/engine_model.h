// An engine's model file: "name: value" lines of settings that tune its analysis. Lines that
// start with '#' and blank lines are skipped; a name not in the engine's table, a value that
// is not a number in its range, or a file larger than kMaxModelBytes makes the file bad.
#pragma once

#include <map>
#include <string>

namespace qvengine {

constexpr size_t kMaxModelBytes = 64 * 1024;

struct ModelSetting {
    const char* name;
    double value;  // the default
    double min, max;
};

class EngineModel {
public:
    // Starts from the defaults of the table (terminated by a null name).
    explicit EngineModel(const ModelSetting* table);
    // False (and nothing changed) when the file is missing, too large or malformed.
    bool Load(const char* path);
    // False for a name not in the table or a value out of its range.
    bool Set(const std::string& name, const std::string& value);
    double Get(const char* name) const;
    int GetInt(const char* name) const { return static_cast<int>(Get(name)); }

private:
    const ModelSetting* table_;
    std::map<std::string, double> values_;
};

}  // namespace qvengine
