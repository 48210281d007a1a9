/*
 * Looks up members of one JSON object, checks their type and range, and keeps the first failure as
 * text. That text is also the reader's state: once it is set, Find returns null, so every later
 * getter takes its path for an absent member and returns its default. Floats and UInts run the
 * scalar checks on each element, so both follow the same rules.
 */
#include "platform/utility/qv_json_reader.h"

#include <cmath>

#include "platform/base/ca_limits.h"

// json_ is a reference, so the value must outlive the reader; the pointers from Object and Array
// point into that same tree.
QVJsonReader::QVJsonReader(const Json::Value& json, std::string what)
    : json_(json), what_(std::move(what)) {
    if (!json_.isObject()) error_ = what_ + ": not a JSON object";
}

void QVJsonReader::Fail(std::string_view member, std::string_view problem) {
    if (!error_.empty()) return;
    error_ = what_ + ": \"" + std::string(member) + "\" " + std::string(problem);
}

const Json::Value* QVJsonReader::Find(std::string_view key) const {
    if (!error_.empty() || !json_.isObject()) return nullptr;
    return json_.find(key.data(), key.data() + key.size());
}

bool QVJsonReader::FloatValue(const Json::Value& v, std::string_view where, float& out) {
    // Without the boolean test, true could pass for 1.
    if (!v.isNumeric() || v.isBool()) {
        Fail(where, "is not a number");
        return false;
    }
    const double d = v.asDouble();
    // Tested as a double, before the cast: 1e39 is finite here but above the float maximum of
    // about 3.4e38, and casting it would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Fail(where, "is not a finite number");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool QVJsonReader::UIntValue(const Json::Value& v, std::string_view where, uint32_t& out) {
    // isUInt judges the value, not how it is stored: 3.0 passes, while 3.5, -1 and 4294967296
    // fail.
    if (v.isBool() || !v.isUInt()) {
        Fail(where, "is not an unsigned 32-bit integer");
        return false;
    }
    out = v.asUInt();
    return true;
}

float QVJsonReader::Float(std::string_view key, float fallback) {
    const Json::Value* v = Find(key);
    float out = fallback;
    if (v && !FloatValue(*v, key, out)) return fallback;
    return out;
}

uint32_t QVJsonReader::UInt(std::string_view key, uint32_t fallback, uint32_t max) {
    const Json::Value* v = Find(key);
    uint32_t out = fallback;
    if (!v || !UIntValue(*v, key, out)) return fallback;
    if (out > max) {
        Fail(key, "is out of range");
        return fallback;
    }
    return out;
}

int32_t QVJsonReader::Int(std::string_view key, int32_t fallback, int32_t min, int32_t max) {
    const Json::Value* v = Find(key);
    if (!v) return fallback;
    if (v->isBool() || !v->isInt()) {
        Fail(key, "is not a 32-bit integer");
        return fallback;
    }
    const int32_t out = v->asInt();
    if (out < min || out > max) {
        Fail(key, "is out of range");
        return fallback;
    }
    return out;
}

bool QVJsonReader::Bool(std::string_view key, bool fallback) {
    const Json::Value* v = Find(key);
    if (!v) return fallback;
    if (!v->isBool()) {
        Fail(key, "is not a boolean");
        return fallback;
    }
    return v->asBool();
}

CCA_String QVJsonReader::String(std::string_view key, const CCA_String& fallback) {
    const Json::Value* v = Find(key);
    if (!v) return fallback;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!v->isString() || !v->getString(&begin, &end)) {
        Fail(key, "is not a string");
        return fallback;
    }
    // The length comes from both ends, so a zero byte inside the text does not end it.
    return begin ? CCA_String(begin, static_cast<size_t>(end - begin)) : CCA_String();
}

const Json::Value* QVJsonReader::Object(std::string_view key) {
    const Json::Value* v = Find(key);
    if (v && !v->isObject()) {
        Fail(key, "is not an object");
        return nullptr;
    }
    return v;
}

const Json::Value* QVJsonReader::Array(std::string_view key) {
    const Json::Value* v = Find(key);
    if (!v) return nullptr;
    if (!v->isArray()) {
        Fail(key, "is not an array");
        return nullptr;
    }
    // Refused before Elements reserves room for the elements; a size equal to the limit still
    // passes.
    if (v->size() > CA_GetLimit(CA_Limit::JsonArraySize)) {
        Fail(key, "has more elements than the JSON array size limit");
        return nullptr;
    }
    return v;
}

// False means absent or failed, and only Ok() tells which. An absent array leaves out untouched,
// but [1, 2, "x"] fails with 1 and 2 already in it; an empty array gives true and clears out.
bool QVJsonReader::Floats(std::string_view key, std::vector<float>& out) {
    return Elements(key, out, &QVJsonReader::FloatValue);
}

bool QVJsonReader::UInts(std::string_view key, std::vector<uint32_t>& out) {
    return Elements(key, out, &QVJsonReader::UIntValue);
}
