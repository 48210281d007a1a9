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

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

class QVJsonWriter;

class QVJson {
public:
    // Compact text as ToString writes it, which only QVJsonWriter makes.
    class WrittenText {
        friend class QVJsonWriter;
        friend class QVJson;
        explicit WrittenText(std::string text) : text_(std::move(text)) {}
        std::string text_;
    };

    // An empty object.
    QVJson();
    explicit QVJson(Json::Value value) : value_(std::move(value)) {}
    // The value of the text: its tree is read from the text when first asked for, so that
    // JSON that is only written never builds one.
    explicit QVJson(WrittenText written);
    QVJson(const QVJson& other);
    QVJson(QVJson&& other) noexcept;
    QVJson& operator=(const QVJson& other);
    QVJson& operator=(QVJson&& other) noexcept;

    static QVJson MakeObject() { return QVJson(); }
    static QVJson MakeArray() { return QVJson(Json::Value(Json::arrayValue)); }
    static QVJson MakeInt(int64_t n) { return QVJson(Json::Value(static_cast<Json::Int64>(n))); }
    static QVJson MakeUInt(uint64_t n);
    static QVJson MakeDouble(double d);  // a non-finite number becomes null
    static QVJson MakeString(std::string_view s);
    static QVJson MakeBool(bool b) { return QVJson(Json::Value(b)); }

    bool IsObject() const { return Tree().isObject(); }
    bool IsArray() const { return Tree().isArray(); }
    bool IsNull() const { return Tree().isNull(); }
    bool IsString() const { return Tree().isString(); }
    bool IsBool() const { return Tree().isBool(); }
    bool IsNumber() const { return Tree().isNumeric(); }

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
    bool SetValue(std::string_view key, const QVJson& value) { return Set(key, value.Tree()); }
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
    const Json::Value& Value() const { return Tree(); }
    Json::Value& Value() { return ChangeableTree(); }

    // Equal values; jsoncpp tells signed and unsigned integers apart, so unsigned values that
    // fit are kept signed, as the parser makes them.
    friend bool operator==(const QVJson& a, const QVJson& b) { return a.Tree() == b.Tree(); }

private:
    friend class QVJsonWriter;

    const Json::Value& Tree() const {
        return unread_.load(std::memory_order_acquire) ? ReadTree() : value_;
    }
    const Json::Value& ReadTree() const;
    // The tree, which the caller may change: the text no longer tells the value.
    Json::Value& ChangeableTree();

    const Json::Value* Find(std::string_view key) const;
    bool Set(std::string_view key, Json::Value value);

    mutable Json::Value value_;
    std::string text_;                         // what QVJsonWriter wrote, until a change
    mutable std::atomic<bool> unread_{false};  // value_ is still to be read from text_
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
