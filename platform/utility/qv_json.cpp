/*
 * Wraps a jsoncpp value so that JSON can be built, queried and written, and so that text already
 * written by our own writer can be held without parsing it. Such text stays pending behind the
 * unread_ flag until a tree is needed; ReadTree then builds it under a lock, first with
 * WrittenTextReader and, if that gives up, with jsoncpp. ChangeableTree gives the methods that
 * modify a value their tree and drops the kept text, so text and tree never disagree. The typed
 * getters return the caller's fallback for a missing or mismatched value instead of converting it.
 * Outside text comes in through QVJsonFactory, which parses it strictly and at once.
 */
#include "platform/utility/qv_json.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"

namespace {

bool FiniteNumber(const Json::Value& v) {
    return v.isNumeric() && std::isfinite(v.asDouble());
}

// jsoncpp's isInt also accepts a real with a whole value in range, so 3.0 gives 3, while 3.5, the
// string "3" and 3000000000 give the fallback.
int ToInt(const Json::Value* v, int fallback) {
    return v && v->isInt() ? v->asInt() : fallback;
}
uint32_t ToUInt(const Json::Value* v, uint32_t fallback) {
    return v && v->isUInt() ? v->asUInt() : fallback;
}
int64_t ToInt64(const Json::Value* v, int64_t fallback) {
    return v && v->isInt64() ? static_cast<int64_t>(v->asInt64()) : fallback;
}
// An infinity or NaN counts as no number, so the infinities that WrittenTextReader can produce
// never reach a caller as a value read.
double ToDouble(const Json::Value* v, double fallback) {
    return v && FiniteNumber(*v) ? v->asDouble() : fallback;
}
float ToFloat(const Json::Value* v, float fallback) {
    const double d = ToDouble(v, fallback);
    // Converting a double beyond the float range is undefined, so it is caught first: 1e39 is a
    // fine double but gives the fallback here.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return fallback;
    return static_cast<float>(d);
}
CCA_String ToString(const Json::Value* v, const CCA_String& fallback) {
    if (!v || !v->isString()) return fallback;
    const char* begin = nullptr;
    const char* end = nullptr;
    // The length comes from the two pointers, not from a terminator, so a string with a zero byte
    // inside keeps its full length.
    if (!v->getString(&begin, &end) || !begin) return CCA_String();
    return CCA_String(begin, static_cast<size_t>(end - begin));
}
bool ToBool(const Json::Value* v, bool fallback) {
    return v && v->isBool() ? v->asBool() : fallback;
}

// The tree of text QVJsonWriter wrote, read faster than jsoncpp's general reader can (which
// reads every number through a stream): the writer's text is compact, its escapes are the
// few it writes, its numbers the forms it writes. Values come out as jsoncpp's reader makes
// them. False for anything else, which jsoncpp's reader then reads.
class WrittenTextReader {
public:
    explicit WrittenTextReader(std::string_view text) : at_(text.data()), end_(at_ + text.size()) {}

    // Recursive descent, one call per value, with no allowance for whitespace: a blank lands in
    // Number, matches nothing and fails. On false, out may hold a half-built tree, which the
    // caller must discard. The depth check bounds the recursion.
    bool Read(Json::Value& out, int depth) {
        if (at_ == end_ || depth > QVJsonFactory::kMaxDepth * 64) return false;
        switch (*at_) {
            case '{': {
                ++at_;
                out = Json::Value(Json::objectValue);
                // The empty object is handled apart because the loop demands a key first; that
                // also makes a trailing comma, as in {"a":1,}, fail at the missing key.
                if (Take('}')) return true;
                do {
                    std::string key;
                    if (!String(key) || !Take(':')) return false;
                    // The member is created in place and filled through the reference, which saves
                    // copying subtrees. A repeated key finds the same member again, so its last
                    // value wins.
                    if (!Read(out[key], depth + 1)) return false;
                } while (Take(','));
                return Take('}');
            }
            case '[': {
                ++at_;
                out = Json::Value(Json::arrayValue);
                if (Take(']')) return true;
                do {
                    if (!Read(out.append(Json::Value()), depth + 1)) return false;
                } while (Take(','));
                return Take(']');
            }
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = Json::Value(text.data(), text.data() + text.size());
                return true;
            }
            case 't':
                return Word("true", Json::Value(true), out);
            case 'f':
                return Word("false", Json::Value(false), out);
            case 'n':
                return Word("null", Json::Value(), out);
            default:
                return Number(out);
        }
    }
    // Read stops after one value, so the caller must check this as well, or trailing text would go
    // unnoticed.
    bool AtEnd() const { return at_ == end_; }

private:
    bool Take(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    bool Word(std::string_view word, Json::Value value, Json::Value& out) {
        // The remaining length is compared first, so that the view made next never reaches past
        // the end of the text.
        if (static_cast<size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        out = std::move(value);
        return true;
    }
    // Copies each run of plain characters in one go and handles only the escapes between runs. An
    // escape outside the list, such as \/, makes the whole read fail and leaves the text to
    // jsoncpp.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        for (;;) {
            const char* plain = at_;
            while (at_ != end_ && *at_ != '"' && *at_ != '\\')
                ++at_;
            out.append(plain, at_);
            if (at_ == end_) return false;
            if (*at_++ == '"') return true;
            if (at_ == end_) return false;
            switch (*at_++) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    // The writer escapes only control characters: \u00XX.
                    unsigned code = 0;
                    if (end_ - at_ < 4 || at_[0] != '0' || at_[1] != '0') return false;
                    const auto done = std::from_chars(at_ + 2, at_ + 4, code, 16);
                    if (done.ptr != at_ + 4) return false;
                    out += static_cast<char>(code);
                    at_ += 4;
                    break;
                }
                default:
                    return false;
            }
        }
    }
    bool Number(Json::Value& out) {
        const char* begin = at_;
        bool real = false;
        // Only gathers characters that may occur in a number; the conversions below judge the form
        // by having to consume all of them, so 1-2 is gathered but refused.
        while (at_ != end_ && (std::isdigit(static_cast<unsigned char>(*at_)) || *at_ == '-' ||
                               *at_ == '+' || *at_ == '.' || *at_ == 'e' || *at_ == 'E')) {
            real = real || *at_ == '.' || *at_ == 'e' || *at_ == 'E';
            ++at_;
        }
        if (at_ == begin) return false;
        if (!real) {
            if (*begin == '-') {
                int64_t n = 0;
                if (std::from_chars(begin, at_, n).ptr == at_) {
                    out = Json::Value(static_cast<Json::Int64>(n));
                    return true;
                }
            } else {
                uint64_t n = 0;
                if (std::from_chars(begin, at_, n).ptr == at_) {
                    // Stored as signed whenever it fits, because jsoncpp treats signed and
                    // unsigned values as different types when comparing: 5 becomes an Int64,
                    // 9223372036854775808 a UInt64.
                    if (n <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                        out = Json::Value(static_cast<Json::Int64>(n));
                    else
                        out = Json::Value(static_cast<Json::UInt64>(n));
                    return true;
                }
            }
            return false;  // past 64 bits: jsoncpp reads it as a real
        }
        double d = 0;
        const auto done = std::from_chars(begin, at_, d);
        if (done.ptr != at_) return false;
        // from_chars leaves d untouched both for too large and for too small a number, so the
        // exponent's sign has to tell them apart: 1e+9999 becomes infinity, and -1e-9999 becomes
        // -0.0.
        if (done.ec == std::errc::result_out_of_range) {
            // The writer's 1e+9999 and -1e+9999 stand for the infinities.
            const bool huge =
                std::string_view(begin, at_ - begin).find("e+") != std::string_view::npos;
            d = huge ? std::numeric_limits<double>::infinity() : 0.0;
            if (*begin == '-') d = -d;
        } else if (done.ec != std::errc()) {
            return false;
        }
        out = Json::Value(d);
        return true;
    }

    const char* at_;
    const char* end_;
};

// A null result means there was no value at all; a member that is present but holds JSON null
// still gives an object.
QVSharedPtr<const QVJson> Share(const Json::Value* v) {
    return v ? std::make_shared<const QVJson>(*v) : nullptr;
}

}  // namespace

// Starts as an empty object, not as null, so members can be set at once, but Append refuses it.
QVJson::QVJson() : value_(Json::objectValue) {}

QVJson::QVJson(WrittenText written) : text_(std::move(written.text_)) {
    // Empty text is not marked unread, which keeps the rule that an unread value has text;
    // ToString relies on it. Relaxed order is enough while no other thread can see the object.
    unread_.store(!text_.empty(), std::memory_order_relaxed);
}

QVJson::QVJson(const QVJson& other) : text_(other.text_) {
    // While the flag is set, another thread may be filling other.value_ in ReadTree, so only the
    // text is copied and this copy parses it for itself when needed. Seeing the flag clear with
    // acquire order means the tree is complete.
    const bool unread = other.unread_.load(std::memory_order_acquire);
    if (!unread) value_ = other.value_;
    unread_.store(unread, std::memory_order_relaxed);
}

QVJson::QVJson(QVJson&& other) noexcept
    : value_(std::move(other.value_)), text_(std::move(other.text_)) {
    unread_.store(other.unread_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // The source is left as a readable null value: without clearing its text and flag, it could
    // still claim to have something to parse.
    other.value_ = Json::Value();
    other.text_.clear();
    other.unread_.store(false, std::memory_order_relaxed);
}

QVJson& QVJson::operator=(const QVJson& other) {
    // The copy is finished in a temporary before anything here changes, so an exception while
    // copying leaves this value as it was.
    if (this != &other) *this = QVJson(other);
    return *this;
}

// Exchanges tree, text and flag together, since the flag is only meaningful beside its own text.
// The old content goes to other and lives as long as it does. Neither object may be in use by
// another thread.
QVJson& QVJson::operator=(QVJson&& other) noexcept {
    if (this == &other) return *this;
    value_.swap(other.value_);
    text_.swap(other.text_);
    const bool unread = other.unread_.load(std::memory_order_relaxed);
    other.unread_.store(unread_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    unread_.store(unread, std::memory_order_relaxed);
    return *this;
}

// Threads may read one value at once, so the first to need the tree reads it under a lock.
const Json::Value& QVJson::ReadTree() const {
    // One lock serves all values, so first reads of unrelated values also wait for each other.
    static std::mutex reading;
    const std::lock_guard<std::mutex> lock(reading);
    // Another thread may have built the tree while this one waited for the lock; parsing again
    // would rewrite a tree that is already being read.
    if (!unread_.load(std::memory_order_relaxed)) return value_;
    WrittenTextReader fast(text_);
    bool ok = fast.Read(value_, 0) && fast.AtEnd();
    std::string errors;
    if (!ok) {
        Json::CharReaderBuilder builder;
        // Our own writers nest objects through pattern cells no deeper than the content allows.
        const uint64_t cells = std::min<uint64_t>(CA_GetLimit(CA_Limit::ContentDepth), 1u << 16);
        // Scales with the content limit: a limit of 100 allows 864 levels, and the cap of 65536
        // gives 524352, which still fits an int.
        builder["stackLimit"] = static_cast<int>(8 * cells + 64);
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        try {
            // Throws away whatever the fast reader built before it gave up.
            value_ = Json::Value();
            ok = reader->parse(text_.data(), text_.data() + text_.size(), &value_, &errors);
        } catch (const std::exception& e) {
            errors = e.what();
        }
    }
    if (!ok) {
        CA_LogError("QVJson: the written text does not read back: %s", errors.c_str());
        // A failed read ends as null and is marked read below, so the error is logged once and not
        // on every access.
        value_ = Json::Value();
    }
    // Must come last: a thread that sees the flag clear reads value_ without the lock, and the
    // release order guarantees it sees the finished tree.
    unread_.store(false, std::memory_order_release);
    return value_;
}

// The pending text must be parsed before it is cleared, or the content would be lost. Clearing it
// makes ToString write the changed tree instead of the old text. The caller needs the value to
// itself, as nothing here locks the change that follows.
Json::Value& QVJson::ChangeableTree() {
    Tree();
    text_.clear();
    return value_;
}

QVJson QVJson::MakeDouble(double d) {
    // JSON has no form for infinity or NaN, so they are stored as null.
    return std::isfinite(d) ? QVJson(Json::Value(d)) : QVJson(Json::Value(Json::nullValue));
}

QVJson QVJson::MakeUInt(uint64_t n) {
    if (n <= static_cast<uint64_t>(std::numeric_limits<Json::Int64>::max()))
        return QVJson(Json::Value(static_cast<Json::Int64>(n)));
    return QVJson(Json::Value(static_cast<Json::UInt64>(n)));
}

// Passing both ends keeps zero bytes inside the string; the empty view is taken apart because its
// data pointer may be null.
QVJson QVJson::MakeString(std::string_view s) {
    if (s.empty()) return QVJson(Json::Value(""));
    return QVJson(Json::Value(s.data(), s.data() + s.size()));
}

const Json::Value* QVJson::Find(std::string_view key) const {
    const Json::Value& tree = Tree();
    if (!tree.isObject()) return nullptr;
    static const char kNothing = '\0';
    // An empty view may carry a null pointer, and jsoncpp needs a real address even for the empty
    // key, which is a valid member name. The pointer returned points into the tree, so it must not
    // be kept across a change.
    const char* begin = key.empty() ? &kNothing : key.data();
    return tree.find(begin, begin + key.size());
}

bool QVJson::Set(std::string_view key, Json::Value value) {
    Json::Value& tree = ChangeableTree();
    if (!tree.isObject() && !tree.isNull()) return false;
    static const char kNothing = '\0';
    const char* begin = key.empty() ? &kNothing : key.data();
    // demand creates the member if it is missing and turns a null tree into an object; the swap
    // then replaces any earlier value without a copy.
    tree.demand(begin, begin + key.size())->swap(value);
    return true;
}

QVSharedPtr<const QVJson> QVJson::GetMember(std::string_view key) const {
    return Share(Find(key));
}

QVSharedPtr<const QVJson> QVJson::GetObject(std::string_view key) const {
    const Json::Value* v = Find(key);
    // A member of another type is answered like a missing one, with null.
    return v && v->isObject() ? Share(v) : nullptr;
}

QVSharedPtr<const QVJson> QVJson::GetArray(std::string_view key) const {
    const Json::Value* v = Find(key);
    return v && v->isArray() ? Share(v) : nullptr;
}

int QVJson::GetInt(std::string_view key, int fallback) const {
    return ToInt(Find(key), fallback);
}
uint32_t QVJson::GetUInt(std::string_view key, uint32_t fallback) const {
    return ToUInt(Find(key), fallback);
}
int64_t QVJson::GetInt64(std::string_view key, int64_t fallback) const {
    return ToInt64(Find(key), fallback);
}
double QVJson::GetDouble(std::string_view key, double fallback) const {
    return ToDouble(Find(key), fallback);
}
float QVJson::GetFloat(std::string_view key, float fallback) const {
    return ToFloat(Find(key), fallback);
}
CCA_String QVJson::GetString(std::string_view key, const CCA_String& fallback) const {
    // The global qualifier is needed because the member function ToString hides the helper of that
    // name.
    return ::ToString(Find(key), fallback);
}
bool QVJson::GetBool(std::string_view key, bool fallback) const {
    return ToBool(Find(key), fallback);
}

// The keys come in jsoncpp's sorted order, not in the order they were added; anything but an
// object gives an empty list.
std::vector<CCA_String> QVJson::Keys() const {
    std::vector<CCA_String> keys;
    const Json::Value& tree = Tree();
    if (!tree.isObject()) return keys;
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        keys.emplace_back(begin, static_cast<size_t>(end - begin));
    }
    return keys;
}

bool QVJson::RemoveKey(std::string_view key) {
    // The type is checked before ChangeableTree, so a refused call keeps the written text.
    if (!Tree().isObject()) return false;
    Json::Value& tree = ChangeableTree();
    static const char kNothing = '\0';
    const char* begin = key.empty() ? &kNothing : key.data();
    return tree.removeMember(begin, begin + key.size(), nullptr);
}

int QVJson::Size() const {
    const Json::Value& tree = Tree();
    return tree.isArray() || tree.isObject() ? static_cast<int>(tree.size()) : 0;
}

QVSharedPtr<const QVJson> QVJson::At(int index) const {
    // The negative index is refused before the cast, which would turn -1 into 4294967295.
    const Json::Value& tree = Tree();
    if (!tree.isArray() || index < 0 || static_cast<Json::ArrayIndex>(index) >= tree.size())
        return nullptr;
    return Share(&tree[static_cast<Json::ArrayIndex>(index)]);
}

// A null value becomes an array with its first element; an object or a scalar is refused and left
// unchanged.
bool QVJson::Append(const QVJson& value) {
    if (!Tree().isArray() && !Tree().isNull()) return false;
    ChangeableTree().append(value.Tree());
    return true;
}

int QVJson::AsInt(int fallback) const {
    return ToInt(&Tree(), fallback);
}
uint32_t QVJson::AsUInt(uint32_t fallback) const {
    return ToUInt(&Tree(), fallback);
}
double QVJson::AsDouble(double fallback) const {
    return ToDouble(&Tree(), fallback);
}
float QVJson::AsFloat(float fallback) const {
    return ToFloat(&Tree(), fallback);
}
CCA_String QVJson::AsString(const CCA_String& fallback) const {
    return ::ToString(&Tree(), fallback);
}
bool QVJson::AsBool(bool fallback) const {
    return ToBool(&Tree(), fallback);
}

// Kept text is returned as it stands, even after the tree was read from it, since any change would
// have cleared it. With no text nothing can be unread, so value_ is used directly. The output is
// compact, with non-ASCII characters written as UTF-8 and not as escapes.
CCA_String QVJson::ToString() const {
    if (!text_.empty()) return CCA_String(text_);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return CCA_String(Json::writeString(builder, value_));
}

std::ostream& operator<<(std::ostream& out, const QVJson& json) {
    return out << json.ToString();
}

QVSharedPtr<QVJson> QVJsonFactory::ParseJsonString(const char* text) {
    // Building a string_view from a null pointer is undefined, so null has to be stopped here.
    if (!text) {
        CA_LogError("QVJsonFactory::ParseJsonString: null text");
        return nullptr;
    }
    return ParseJsonString(std::string_view(text));
}

QVSharedPtr<QVJson> QVJsonFactory::ParseJsonString(std::string_view text) {
    // jsoncpp stops at a zero byte as if the text ended there and would ignore what follows.
    if (text.find('\0') != std::string_view::npos) {
        CA_LogError("QVJsonFactory::ParseJsonString: malformed JSON: a zero byte in the text");
        return nullptr;
    }
    Json::CharReaderBuilder builder;
    // Strict mode fills in a whole set of options, including a stack limit, so it has to run
    // before the two settings below. It refuses comments, repeated keys, text after the value and
    // a root that is neither object nor array.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = kMaxDepth;
    builder["skipBom"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    static const char kNothing = '\0';
    const char* begin = text.empty() ? &kNothing : text.data();
    bool ok = false;
    try {
        ok = reader->parse(begin, begin + text.size(), &value, &errors);
    } catch (const std::exception& e) {
        // jsoncpp reports a nesting deeper than its stack limit by throwing.
        errors = e.what();
        ok = false;
    }
    if (!ok) {
        // jsoncpp's messages end in a newline and span several lines; they are trimmed and joined
        // to make one log line.
        while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' '))
            errors.pop_back();
        for (char& c : errors)
            if (c == '\n') c = ' ';
        CA_LogError("QVJsonFactory::ParseJsonString: malformed JSON: %s", errors.c_str());
        return nullptr;
    }
    return std::make_shared<QVJson>(std::move(value));
}

QVSharedPtr<QVJson> QVJsonFactory::CreateObject() {
    return std::make_shared<QVJson>();
}
QVSharedPtr<QVJson> QVJsonFactory::CreateArray() {
    return std::make_shared<QVJson>(QVJson::MakeArray());
}

QVSharedPtr<const QVJson> QVJsonFactory::EmptyObject() {
    // One shared instance, created on first use; being const, it can be handed to any number of
    // callers.
    static const QVSharedPtr<const QVJson> empty = std::make_shared<const QVJson>();
    return empty;
}

// Lets a caller with optional settings use the getters without a null check: each lookup in the
// empty object gives its fallback.
QVSharedPtr<const QVJson> QVJsonFactory::OrEmpty(QVSharedPtr<const QVJson> options) {
    return options ? options : EmptyObject();
}
