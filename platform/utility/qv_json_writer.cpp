#include "platform/utility/qv_json_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// jsoncpp orders member names as bytes, a shorter prefix first. Names are short and mostly
// differ in their first bytes, which a call to memcmp would cost more than.
bool Before(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
}

constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (int c = 0; c < 0x20; ++c)
        escaped[c] = true;
    escaped['"'] = escaped['\\'] = true;
    return escaped;
}();

constexpr int kPrecision = 17;  // significant digits, as jsoncpp asks of printf

constexpr uint64_t kPowers[20] = {1ull,
                                  10ull,
                                  100ull,
                                  1000ull,
                                  10000ull,
                                  100000ull,
                                  1000000ull,
                                  10000000ull,
                                  100000000ull,
                                  1000000000ull,
                                  10000000000ull,
                                  100000000000ull,
                                  1000000000000ull,
                                  10000000000000ull,
                                  100000000000000ull,
                                  1000000000000000ull,
                                  10000000000000000ull,
                                  100000000000000000ull,
                                  1000000000000000000ull,
                                  10000000000000000000ull};

// Eight decimal digits of n < 10^8, leading zeros included, in pairs that do not wait on each
// other.
void EightDigits(uint32_t n, char* out) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const uint32_t high = n / 10000;
    const uint32_t low = n % 10000;
    std::memcpy(out, kPairs + 2 * (high / 100), 2);
    std::memcpy(out + 2, kPairs + 2 * (high % 100), 2);
    std::memcpy(out + 4, kPairs + 2 * (low / 100), 2);
    std::memcpy(out + 6, kPairs + 2 * (low % 100), 2);
}

// printf's %.17g of d, without the locale, for the numbers that are cheap to expand exactly:
// d = m / 2^k with m and k small enough that the digits come from 64- and 128-bit integers
// (every float of the sizes page content uses). The length written into out (at least 40
// bytes), or 0 when d is not such a number; real tells whether the text shows a point or an
// exponent.
size_t SignificantDigits(double d, char* out, bool& real) {
    char* at = out;
    if (std::signbit(d)) *at++ = '-';
    d = std::fabs(d);
    // A whole number below 10^15 has fewer digits than the precision: all of them, no exponent.
    if (d < 1e15 && d == std::trunc(d)) {
        real = false;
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
    // The fraction times 10 stays below 2^64; the whole part has no more digits than the
    // precision.
    if (k <= 0 || k > 60) return 0;
    const uint64_t whole = m >> k;
    if (whole >= kPowers[kPrecision]) return 0;
    const uint64_t mask = (uint64_t{1} << k) - 1;
    uint64_t f = m & mask;

    // value: the first kPrecision significant digits as an integer, then the digit after
    // them and whether anything non-zero follows that.
    int exponent;  // of the first significant digit
    int fraction;  // digits of the fraction in value
    if (whole) {
        exponent = static_cast<int>(std::upper_bound(kPowers, kPowers + 20, whole) - kPowers) - 1;
        fraction = kPrecision - 1 - exponent;
    } else {
        exponent = -1;
        while (f * 10 < (uint64_t{1} << k)) {
            f *= 10;
            --exponent;
        }
        fraction = kPrecision;
    }
    const unsigned __int128 scaled = static_cast<unsigned __int128>(f) * kPowers[fraction + 1];
    const auto digits = static_cast<uint64_t>(scaled >> k);  // fraction + 1 digits
    const bool beyond = (static_cast<uint64_t>(scaled) & mask) != 0;
    uint64_t value = whole * kPowers[fraction] + digits / 10;
    const uint64_t next = digits % 10;
    // Round to nearest, a tie to even, as printf does with the exact value.
    if (next > 5 || (next == 5 && (beyond || (value & 1)))) {
        if (++value == kPowers[kPrecision]) {
            value = kPowers[kPrecision - 1];
            ++exponent;
        }
    }
    char sig[kPrecision];  // value is 10^16 or more: kPrecision digits
    sig[0] = static_cast<char>('0' + value / kPowers[16]);
    const uint64_t rest = value % kPowers[16];
    EightDigits(static_cast<uint32_t>(rest / kPowers[8]), sig + 1);
    EightDigits(static_cast<uint32_t>(rest % kPowers[8]), sig + 9);
    int count = kPrecision;
    while (count > 1 && sig[count - 1] == '0')
        --count;

    real = true;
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
        real = count > before;
        if (real) {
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

QVJsonWriter& QVJsonWriter::BeginObject() {
    // Room for most page objects, so that the text seldom moves as it grows.
    if (levels_.empty() && text_.capacity() < 2048) text_.reserve(2048);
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
        if (level.sorted && !Before(members_.back().key, key)) level.sorted = false;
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
                     [&](size_t a, size_t b) { return Before(members_[a].key, members_[b].key); });
    const size_t begin = members_[first].begin;
    scratch_.clear();
    for (size_t i : order) {
        const size_t end = i + 1 < members_.size() ? members_[i + 1].begin - 1 : text_.size();
        if (!scratch_.empty()) scratch_ += ',';
        scratch_.append(text_, members_[i].begin, end - members_[i].begin);
    }
    text_.replace(begin, scratch_.size(), scratch_);
}

template <typename Integer>
QVJsonWriter& QVJsonWriter::Decimal(Integer n) {
    BeforeValue();
    char digits[24];
    const auto done = std::to_chars(digits, digits + sizeof digits, n);
    text_.append(digits, done.ptr);
    return *this;
}

QVJsonWriter& QVJsonWriter::Int(int64_t n) {
    return Decimal(n);
}

QVJsonWriter& QVJsonWriter::UInt(uint64_t n) {
    return Decimal(n);
}

QVJsonWriter& QVJsonWriter::Double(double d) {
    BeforeValue();
    if (!std::isfinite(d)) {
        text_ += std::isnan(d) ? "null" : d < 0 ? "-1e+9999" : "1e+9999";
        return *this;
    }
    char digits[40];
    bool real = false;
    size_t length = SignificantDigits(d, digits, real);
    if (length == 0) {
        const auto done =
            std::to_chars(digits, digits + sizeof digits, d, std::chars_format::general, 17);
        length = static_cast<size_t>(done.ptr - digits);
        real = std::string_view(digits, length).find_first_of(".e") != std::string_view::npos;
    }
    text_.append(digits, length);
    if (!real) text_.append(".0", 2);  // jsoncpp marks a whole number as a real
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
        if (!kEscaped[c]) continue;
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
    if (text.capacity() > 2 * text.size() + 256) text.shrink_to_fit();  // a value kept long
    return std::make_shared<QVJson>(QVJson::WrittenText(std::move(text)));
}
