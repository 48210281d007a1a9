#include "platform/utility/qv_json_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

constexpr int kPrecision = 17;  // significant digits, as jsoncpp asks of printf

// printf's %.17g of d, without the locale, for the numbers that are cheap to expand exactly:
// d = m / 2^k with m and k small enough that the digits come from 64-bit integers (every
// float of the sizes page content uses). The length written into out (at least 40 bytes),
// or 0 when d is not such a number.
size_t SignificantDigits(double d, char* out) {
    char* at = out;
    if (std::signbit(d)) *at++ = '-';
    d = std::fabs(d);
    // A whole number below 10^15 has fewer digits than the precision: all of them, no exponent.
    if (d < 1e15 && d == std::trunc(d)) {
        return static_cast<size_t>(std::to_chars(at, out + 40, static_cast<uint64_t>(d)).ptr - out);
    }
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0) return 0;  // subnormal
    uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    int k = 1075 - biased;  // d = m / 2^k
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    k -= zeros;
    // The fraction's digits come from f * 10 < 2^64; the whole part must have no more digits
    // than the precision.
    if (k <= 0 || k > 60) return 0;
    const uint64_t whole = m >> k;
    if (whole >= 100000000000000000ull) return 0;
    const uint64_t mask = (uint64_t{1} << k) - 1;
    uint64_t f = m & mask;

    char sig[kPrecision + 1];  // significant digits, one spare for a carry
    int count = 0;
    int exponent;  // of the first significant digit
    if (whole) {
        count = static_cast<int>(std::to_chars(sig, sig + sizeof sig, whole).ptr - sig);
        exponent = count - 1;
    } else {
        exponent = -1;
        for (;;) {
            f *= 10;
            const auto digit = static_cast<char>(f >> k);
            f &= mask;
            if (digit) {
                sig[count++] = static_cast<char>('0' + digit);
                break;
            }
            --exponent;
        }
    }
    while (count < kPrecision && f) {
        f *= 10;
        sig[count++] = static_cast<char>('0' + (f >> k));
        f &= mask;
    }
    if (count == kPrecision && f) {
        // Round to nearest, a tie to even, as printf does with the exact value.
        f *= 10;
        const auto next = static_cast<int>(f >> k);
        const bool beyond = (f & mask) != 0;
        if (next > 5 || (next == 5 && (beyond || ((sig[count - 1] - '0') & 1)))) {
            int i = count - 1;
            while (i >= 0 && sig[i] == '9')
                sig[i--] = '0';
            if (i >= 0) {
                ++sig[i];
            } else {
                sig[0] = '1';  // 99...9 became 100...0
                ++exponent;
            }
        }
    }
    while (count > 1 && sig[count - 1] == '0')
        --count;

    if (exponent < -4 || exponent >= kPrecision) {
        *at++ = sig[0];
        if (count > 1) {
            *at++ = '.';
            at = std::copy(sig + 1, sig + count, at);
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) *at++ = '0';
        at = std::to_chars(at, out + 40, magnitude).ptr;
    } else if (exponent >= 0) {
        const int before = exponent + 1;  // digits before the point
        for (int i = 0; i < before; ++i)
            *at++ = i < count ? sig[i] : '0';
        if (count > before) {
            *at++ = '.';
            at = std::copy(sig + before, sig + count, at);
        }
    } else {
        *at++ = '0';
        *at++ = '.';
        for (int i = -1; i > exponent; --i)
            *at++ = '0';
        at = std::copy(sig, sig + count, at);
    }
    return static_cast<size_t>(at - out);
}

}  // namespace

void QVJsonWriter::BeforeValue() {
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (level.object) return;  // Key wrote the separator
    if (!level.empty) text_ += ',';
    level.empty = false;
}

QVJsonWriter& QVJsonWriter::BeginObject() {
    // Most values written are page objects of a few hundred bytes.
    if (levels_.empty() && text_.capacity() < 1024) text_.reserve(1024);
    BeforeValue();
    text_ += '{';
    levels_.push_back({true, true, members_.size(), true});
    return *this;
}

QVJsonWriter& QVJsonWriter::EndObject() {
    if (levels_.empty() || !levels_.back().object) return *this;
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.sorted) SortMembers(level);
    members_.resize(level.firstMember);
    text_ += '}';
    return *this;
}

QVJsonWriter& QVJsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    levels_.push_back({false, true, members_.size(), true});
    return *this;
}

QVJsonWriter& QVJsonWriter::EndArray() {
    if (levels_.empty() || levels_.back().object) return *this;
    levels_.pop_back();
    text_ += ']';
    return *this;
}

QVJsonWriter& QVJsonWriter::Key(std::string_view key) {
    if (levels_.empty() || !levels_.back().object) return *this;
    Level& level = levels_.back();
    if (!level.empty) {
        text_ += ',';
        // jsoncpp orders member names as bytes, a shorter prefix first: string_view's order.
        if (level.sorted && !(members_.back().key < key)) level.sorted = false;
    }
    level.empty = false;
    members_.push_back({key, text_.size()});
    Quoted(key);
    text_ += ':';
    return *this;
}

// The members were written out of order: rewrite them in their names' order, in place (the
// text keeps its length).
void QVJsonWriter::SortMembers(const Level& level) {
    const size_t first = level.firstMember;
    const size_t count = members_.size() - first;
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = first + i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return members_[a].key < members_[b].key; });
    const size_t begin = members_[first].begin;
    scratch_.clear();
    for (size_t i : order) {
        const size_t end = i + 1 < members_.size() ? members_[i + 1].begin - 1 : text_.size();
        if (!scratch_.empty()) scratch_ += ',';
        scratch_.append(text_, members_[i].begin, end - members_[i].begin);
    }
    text_.replace(begin, scratch_.size(), scratch_);
}

QVJsonWriter& QVJsonWriter::Int(int64_t n) {
    BeforeValue();
    char digits[24];
    const auto done = std::to_chars(digits, digits + sizeof digits, n);
    text_.append(digits, done.ptr);
    return *this;
}

QVJsonWriter& QVJsonWriter::UInt(uint64_t n) {
    BeforeValue();
    char digits[24];
    const auto done = std::to_chars(digits, digits + sizeof digits, n);
    text_.append(digits, done.ptr);
    return *this;
}

QVJsonWriter& QVJsonWriter::Double(double d) {
    BeforeValue();
    if (!std::isfinite(d)) {
        text_ += std::isnan(d) ? "null" : d < 0 ? "-1e+9999" : "1e+9999";
        return *this;
    }
    char digits[40];
    size_t length = SignificantDigits(d, digits);
    if (length == 0) {
        const auto done =
            std::to_chars(digits, digits + sizeof digits, d, std::chars_format::general, 17);
        length = static_cast<size_t>(done.ptr - digits);
    }
    text_.append(digits, length);
    // jsoncpp marks a whole number as a real.
    if (std::string_view(digits, length).find_first_of(".e") == std::string_view::npos)
        text_.append(".0", 2);
    return *this;
}

QVJsonWriter& QVJsonWriter::Bool(bool b) {
    BeforeValue();
    text_ += b ? "true" : "false";
    return *this;
}

QVJsonWriter& QVJsonWriter::String(std::string_view s) {
    BeforeValue();
    Quoted(s);
    return *this;
}

QVJsonWriter& QVJsonWriter::Null() {
    BeforeValue();
    text_ += "null";
    return *this;
}

QVJsonWriter& QVJsonWriter::Json(const QVJson& json) {
    BeforeValue();
    if (!json.text_.empty())
        text_ += json.text_;
    else
        text_ += json.ToString().str();
    return *this;
}

void QVJsonWriter::Quoted(std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    text_ += '"';
    size_t plain = 0;  // start of the run not yet copied
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!NeedsEscape(c)) continue;
        text_.append(s, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                text_ += "\\\"";
                break;
            case '\\':
                text_ += "\\\\";
                break;
            case '\b':
                text_ += "\\b";
                break;
            case '\f':
                text_ += "\\f";
                break;
            case '\n':
                text_ += "\\n";
                break;
            case '\r':
                text_ += "\\r";
                break;
            case '\t':
                text_ += "\\t";
                break;
            default: {
                const char code[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                text_.append(code, sizeof code);
            }
        }
    }
    text_.append(s, plain, s.size() - plain);
    text_ += '"';
}

QVSharedPtr<QVJson> QVJsonWriter::TakeJson() {
    levels_.clear();
    members_.clear();
    std::string text = std::move(text_);
    text_.clear();
    return std::make_shared<QVJson>(QVJson::WrittenText(std::move(text)));
}
