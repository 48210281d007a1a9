// Strict reading of JSON that comes from outside. Missing members give the default; a member
// that is present must have the type and range asked for, and the first that does not is kept
// as the error (every later read then gives its default), so that a caller reads everything
// first and applies nothing unless Ok(). Arrays longer than the JsonArraySize limit are
// refused.
//
//   QVJsonReader in(json, "page object");
//   float width = in.Float("LineWidth", 0);
//   if (!in.Ok()) { CA_LogError("%s", in.Error().c_str()); return; }
#pragma once

#include <json/value.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/utility/qv_json.h"

class QVJsonReader {
public:
    // A value that is not an object is an error at once.
    QVJsonReader(const Json::Value& json, std::string what);
    QVJsonReader(const QVJson& json, std::string what)
        : QVJsonReader(json.Value(), std::move(what)) {}

    bool Ok() const { return error_.empty(); }
    // "<what>: <member> <problem>".
    const std::string& Error() const { return error_; }
    void Fail(std::string_view member, std::string_view problem);

    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // A finite number that fits a float.
    float Float(std::string_view key, float fallback);
    uint32_t UInt(std::string_view key, uint32_t fallback,
                  uint32_t max = std::numeric_limits<uint32_t>::max());
    int32_t Int(std::string_view key, int32_t fallback,
                int32_t min = std::numeric_limits<int32_t>::min(),
                int32_t max = std::numeric_limits<int32_t>::max());
    bool Bool(std::string_view key, bool fallback);
    CCA_String String(std::string_view key, const CCA_String& fallback = CCA_String());
    // Null when absent (or after an error); an error when present with another type.
    const Json::Value* Object(std::string_view key);
    const Json::Value* Array(std::string_view key);
    // An array of finite floats; false when absent.
    bool Floats(std::string_view key, std::vector<float>& out);
    bool UInts(std::string_view key, std::vector<uint32_t>& out);

    // The same rules for one array element (where names it in the error).
    bool FloatValue(const Json::Value& v, std::string_view where, float& out);
    bool UIntValue(const Json::Value& v, std::string_view where, uint32_t& out);

private:
    const Json::Value* Find(std::string_view key) const;
    template <typename T>
    bool Elements(std::string_view key, std::vector<T>& out,
                  bool (QVJsonReader::*read)(const Json::Value&, std::string_view, T&)) {
        const Json::Value* array = Array(key);
        if (!array) return false;
        out.clear();
        out.reserve(array->size());
        for (const Json::Value& v : *array) {
            T item{};
            if (!(this->*read)(v, key, item)) return false;
            out.push_back(item);
        }
        return true;
    }

    const Json::Value& json_;
    std::string what_;
    std::string error_;
};
