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
// Room a number's text is written into: 40 for the digits, 2 for ".0"; no text is longer
// than kLongestNumber ("-2.2250738585072014e-308").
constexpr size_t kNumberRoom = 42;
constexpr size_t kLongestNumber = 32;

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

// The exponent of n's first decimal digit, n > 0: from its bit length, then one comparison.
int DecimalExponent(uint64_t n) {
    const int estimate = ((63 - std::countl_zero(n)) * 1233) >> 12;  // 1233 / 4096 ~ log10(2)
    return estimate + (n >= kPowers[estimate + 1] ? 1 : 0);
}

// Eight decimal digits of n < 10^8, leading zeros included, as the bytes of one word: the
// halves, quarters and digits split side by side in its lanes.
uint64_t EightDigits(uint32_t n) {
    uint64_t lanes = (n / 10000) | (uint64_t{n % 10000} << 32);
    uint64_t high = ((lanes * 10486) >> 20) & 0x0000007F0000007F;  // / 100 in each half
    lanes = high | ((lanes - high * 100) << 16);
    high = ((lanes * 103) >> 10) & 0x000F000F000F000F;  // / 10 in each quarter
    lanes = high | ((lanes - high * 10) << 8);
    lanes += 0x3030303030303030;  // the first digit in the lowest byte
    if constexpr (std::endian::native == std::endian::big) lanes = __builtin_bswap64(lanes);
    return lanes;
}

// The kPrecision digits of 10^16 <= value < 10^17.
void WriteDigits(uint64_t value, char* out) {
    out[0] = static_cast<char>('0' + value / kPowers[16]);
    const uint64_t rest = value % kPowers[16];
    const uint64_t first = EightDigits(static_cast<uint32_t>(rest / kPowers[8]));
    const uint64_t second = EightDigits(static_cast<uint32_t>(rest % kPowers[8]));
    std::memcpy(out + 1, &first, 8);
    std::memcpy(out + 9, &second, 8);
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
        exponent = DecimalExponent(whole);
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
    // The digits go where they are shown and the point is put in among them, so that none
    // is copied through a buffer of its own.
    real = true;
    const bool scientific = exponent < -4 || exponent >= kPrecision;
    char* shown = at;  // where the first digit goes
    if (scientific) {
        shown = at + 1;  // then the point goes in after it
    } else if (exponent < 0) {
        std::memcpy(at, "0.0000", 6);  // "0." and at most four zeros before the digits
        shown = at + 1 - exponent;
    }
    WriteDigits(value, shown);
    int count = kPrecision;
    while (count > 1 && shown[count - 1] == '0')
        --count;

    if (scientific) {
        at[0] = shown[0];
        at[1] = '.';
        at += count > 1 ? count + 1 : 1;
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) *at++ = '0';
        at = std::to_chars(at, out + 40, magnitude).ptr;
    } else if (exponent >= 0) {
        const int before = exponent + 1;  // digits before the point; zeros past count stay
        real = count > before;
        if (real) {
            for (int i = count; i > before; --i)
                at[i] = at[i - 1];
            at[before] = '.';
            at += count + 1;
        } else {
            at += before;
        }
    } else {
        at = shown + count;
    }
    return static_cast<size_t>(at - out);
}

}  // namespace

void QVJsonWriter::Grow(size_t n) {
    // Room for most page objects at the start, so that the text seldom moves as it grows.
    text_.resize(std::max({size_ + n, 2 * text_.size(), size_t{2048}}));
}

QVJsonWriter& QVJsonWriter::Begin(bool object, char bracket) {
    if (levels_.capacity() == 0) {
        // Enough for a page object's nesting and members without growing.
        levels_.reserve(8);
        members_.reserve(64);
    }
    BeforeValue();
    Put(bracket);
    levels_.push_back({object, true, members_.size(), true});
    return *this;
}

QVJsonWriter& QVJsonWriter::BeginObject() {
    return Begin(true, '{');
}

QVJsonWriter& QVJsonWriter::EndObject() {
    if (levels_.empty() || !levels_.back().object) return *this;
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.sorted) SortMembers(level);
    members_.resize(level.firstMember);
    Put('}');
    return *this;
}

QVJsonWriter& QVJsonWriter::BeginArray() {
    return Begin(false, '[');
}

QVJsonWriter& QVJsonWriter::EndArray() {
    if (levels_.empty() || levels_.back().object) return *this;
    levels_.pop_back();
    Put(']');
    return *this;
}

QVJsonWriter& QVJsonWriter::Key(QVJsonName name) {
    if (levels_.empty() || !levels_.back().object) return *this;
    Level& level = levels_.back();
    const std::string_view key = name.Text();
    char* at = Room(key.size() + 4);  // ',', the quoted name and ':'
    if (!level.empty) {
        *at++ = ',';
        ++size_;
        if (level.sorted && !Before(members_.back().key, key)) level.sorted = false;
    }
    level.empty = false;
    members_.push_back({key, size_});
    if (!name.Plain()) {
        Quoted(key);
        Put(':');
        return *this;
    }
    *at = '"';
    std::memcpy(at + 1, key.data(), key.size());
    at[key.size() + 1] = '"';
    at[key.size() + 2] = ':';
    size_ += key.size() + 3;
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
        const size_t end = i + 1 < members_.size() ? members_[i + 1].begin - 1 : size_;
        if (!scratch_.empty()) scratch_ += ',';
        scratch_.append(text_, members_[i].begin, end - members_[i].begin);
    }
    std::memcpy(text_.data() + begin, scratch_.data(), scratch_.size());
    lastLength_ = 0;  // the last real may have moved
}

template <typename Integer>
QVJsonWriter& QVJsonWriter::Decimal(Integer n) {
    BeforeValue();
    constexpr size_t kLongest = 20;  // digits of UINT64_MAX, or INT64_MIN with its sign
    char* at = Room(kLongest);
    size_ = static_cast<size_t>(std::to_chars(at, at + kLongest, n).ptr - text_.data());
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
        Put(std::isnan(d) ? "null" : d < 0 ? "-1e+9999" : "1e+9999");
        return *this;
    }
    char* at = Room(kNumberRoom);
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    if (bits == lastBits_ && lastLength_) {
        // Its room reached as far as this one's: a fixed copy, which may overlap it.
        std::memmove(at, text_.data() + lastBegin_, kLongestNumber);
        size_ += lastLength_;
        return *this;
    }
    bool real = false;
    size_t length = SignificantDigits(d, at, real);
    if (length == 0) {
        const auto done = std::to_chars(at, at + 40, d, std::chars_format::general, kPrecision);
        length = static_cast<size_t>(done.ptr - at);
        real = std::string_view(at, length).find_first_of(".e") != std::string_view::npos;
    }
    if (!real) {  // jsoncpp marks a whole number as a real
        at[length++] = '.';
        at[length++] = '0';
    }
    lastBits_ = bits;
    lastBegin_ = size_;
    lastLength_ = static_cast<uint8_t>(length);
    size_ += length;
    return *this;
}

QVJsonWriter& QVJsonWriter::Bool(bool b) {
    BeforeValue();
    Put(b ? std::string_view("true") : std::string_view("false"));
    return *this;
}

QVJsonWriter& QVJsonWriter::String(std::string_view s) {
    BeforeValue();
    Quoted(s);
    return *this;
}

QVJsonWriter& QVJsonWriter::Null() {
    BeforeValue();
    Put("null");
    return *this;
}

QVJsonWriter& QVJsonWriter::Json(const QVJson& json) {
    BeforeValue();
    if (!json.text_.empty())
        Put(json.text_);
    else
        Put(json.ToString().view());
    return *this;
}

void QVJsonWriter::Quoted(std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    const char* from = s.data();
    const char* const end = from + s.size();
    Put('"');
    while (true) {
        // The run up to the next byte to escape goes in one copy.
        const char* plain =
            std::find_if(from, end, [](char c) { return kEscaped[static_cast<unsigned char>(c)]; });
        if (plain != from) Put(std::string_view(from, static_cast<size_t>(plain - from)));
        if (plain == end) break;
        const auto c = static_cast<unsigned char>(*plain);
        from = plain + 1;
        switch (c) {
            case '"':
                Put("\\\"");
                break;
            case '\\':
                Put("\\\\");
                break;
            case '\b':
                Put("\\b");
                break;
            case '\f':
                Put("\\f");
                break;
            case '\n':
                Put("\\n");
                break;
            case '\r':
                Put("\\r");
                break;
            case '\t':
                Put("\\t");
                break;
            default: {
                const char code[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                Put(std::string_view(code, sizeof code));
            }
        }
    }
    Put('"');
}

QVSharedPtr<QVJson> QVJsonWriter::TakeJson() {
    levels_.clear();
    members_.clear();
    text_.resize(size_);
    size_ = 0;
    lastLength_ = 0;
    std::string text = std::move(text_);
    text_.clear();
    if (text.capacity() > 2 * text.size() + 256) text.shrink_to_fit();  // a value kept long
    return std::make_shared<QVJson>(QVJson::WrittenText(std::move(text)));
}
