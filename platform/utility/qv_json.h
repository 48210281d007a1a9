// JSON values of the utility library, on jsoncpp.
//
//   QVSharedPtr<QVJson> json = QVJsonFactory::ParseJsonString(R"({"LayerIndex": 1})");
//   if (!json) ...;                               // malformed text: null and a log line
//   int layer = json->GetInt("LayerIndex", 0);    // 1
//   bool runTime = json->GetBool("RunTime", false);
//
// Options arrive as QVSharedPtr<const QVJson>, where null means "{}": read them through
// QVJsonRef(options) or QVJsonFactory::OrEmpty(options). No getter throws: a missing key,
// a value of another type, a number out of the requested range or a non-finite number gives
// the default. Setters on a value that is neither an object nor null change nothing and return
// false.
#pragma once
#pragma GCC visibility push(default)

#include <json/value.h>

#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

class QVJson {
public:
    // An empty object.
    QVJson();
    explicit QVJson(Json::Value value) : value_(std::move(value)) {}

    static QVJson MakeObject() { return QVJson(); }
    static QVJson MakeArray() { return QVJson(Json::Value(Json::arrayValue)); }
    static QVJson MakeInt(int64_t n) { return QVJson(Json::Value(static_cast<Json::Int64>(n))); }
    static QVJson MakeUInt(uint64_t n);
    static QVJson MakeDouble(double d);  // a non-finite number becomes null
    static QVJson MakeString(std::string_view s);
    static QVJson MakeBool(bool b) { return QVJson(Json::Value(b)); }

    bool IsObject() const { return value_.isObject(); }
    bool IsArray() const { return value_.isArray(); }
    bool IsNull() const { return value_.isNull(); }
    bool IsString() const { return value_.isString(); }
    bool IsBool() const { return value_.isBool(); }
    bool IsNumber() const { return value_.isNumeric(); }

    // Object members.
    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
    // The member of any type, or null when absent.
    QVSharedPtr<const QVJson> GetMember(std::string_view key) const;
    // The member when it is an object (or an array, for GetArray); null otherwise.
    QVSharedPtr<const QVJson> GetObject(std::string_view key) const;
    QVSharedPtr<const QVJson> GetArray(std::string_view key) const;
    int GetInt(std::string_view key, int fallback) const;
    uint32_t GetUInt(std::string_view key, uint32_t fallback) const;
    int64_t GetInt64(std::string_view key, int64_t fallback) const;
    double GetDouble(std::string_view key, double fallback) const;
    // A number outside the float range also gives the fallback.
    float GetFloat(std::string_view key, float fallback) const;
    CCA_String GetString(std::string_view key, const CCA_String& fallback = CCA_String()) const;
    bool GetBool(std::string_view key, bool fallback) const;
    // Member names in the order jsoncpp keeps them (sorted); empty for a non-object.
    std::vector<CCA_String> Keys() const;

    bool SetInt(std::string_view key, int64_t n) {
        return Set(key, Json::Value(static_cast<Json::Int64>(n)));
    }
    bool SetUInt(std::string_view key, uint64_t n) { return Set(key, MakeUInt(n).value_); }
    // A non-finite number is stored as null, since JSON cannot carry it.
    bool SetDouble(std::string_view key, double d) { return Set(key, MakeDouble(d).value_); }
    bool SetString(std::string_view key, std::string_view s) {
        return Set(key, MakeString(s).value_);
    }
    bool SetBool(std::string_view key, bool b) { return Set(key, Json::Value(b)); }
    bool SetValue(std::string_view key, const QVJson& value) { return Set(key, value.value_); }
    // True when the key was there.
    bool RemoveKey(std::string_view key);

    // Arrays (and objects, for Size): the element count, 0 for other values.
    int Size() const;
    // The element at index, or null when out of range or this is not an array.
    QVSharedPtr<const QVJson> At(int index) const;
    // Appends to an array (a null value becomes one); false for other values.
    bool Append(const QVJson& value);

    // This value read as a scalar, with the same rules as the member getters.
    int AsInt(int fallback) const;
    uint32_t AsUInt(uint32_t fallback) const;
    double AsDouble(double fallback) const;
    float AsFloat(float fallback) const;
    CCA_String AsString(const CCA_String& fallback = CCA_String()) const;
    bool AsBool(bool fallback) const;

    // Compact JSON text, UTF-8 kept as is.
    CCA_String ToString() const;

    // The jsoncpp value, for code that works with jsoncpp directly.
    const Json::Value& Value() const { return value_; }
    Json::Value& Value() { return value_; }

    // Equal values; jsoncpp tells signed and unsigned integers apart, so unsigned values that
    // fit are kept signed, as the parser makes them.
    friend bool operator==(const QVJson& a, const QVJson& b) { return a.value_ == b.value_; }

private:
    const Json::Value* Find(std::string_view key) const;
    bool Set(std::string_view key, Json::Value value);

    Json::Value value_;
};

// The compact text, for diagnostics and test messages.
std::ostream& operator<<(std::ostream& out, const QVJson& json);

class QVJsonFactory {
public:
    // Parses an object or array. Comments, trailing text, zero bytes, duplicate keys, NaN/Infinity
    // and nesting deeper than kMaxDepth are refused. Malformed or null text gives null and an error
    // line in the log; this never throws.
    static QVSharedPtr<QVJson> ParseJsonString(std::string_view text);
    static QVSharedPtr<QVJson> ParseJsonString(const char* text);
    // A new, empty, changeable object or array.
    static QVSharedPtr<QVJson> CreateObject();
    static QVSharedPtr<QVJson> CreateArray();
    // One shared, immutable "{}".
    static QVSharedPtr<const QVJson> EmptyObject();
    // options itself, or EmptyObject() when it is null.
    static QVSharedPtr<const QVJson> OrEmpty(QVSharedPtr<const QVJson> options);

    static constexpr int kMaxDepth = 100;
};

// Getters over an options pointer that may be null (null reads as "{}").
inline const QVJson& QVJsonRef(const QVSharedPtr<const QVJson>& options) {
    return options ? *options : *QVJsonFactory::EmptyObject();
}
inline const QVJson& QVJsonRef(const QVSharedPtr<QVJson>& options) {
    return options ? *options : *QVJsonFactory::EmptyObject();
}

#pragma GCC visibility pop
