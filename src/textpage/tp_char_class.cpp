/*
 * Sorts characters into classes and named sets, and converts between UTF-16 and code points. The
 * sets are constants in the unnamed namespace, published as string views; eight of them are also
 * folded at compile time into a table with one bit per set, so that membership costs one lookup.
 * The code point functions reduce their input to UTF-16 units and then use the unit-based ones,
 * with care that a character above U+FFFF is not mistaken for one below it.
 */
#include "src/textpage/tp_char_class.h"

#include <array>
#include <utility>

namespace quire {
namespace {

// The view does not own its units, so it may only be made from arrays that live as long as the
// program, as the constants below do.
template <size_t N>
constexpr std::u16string_view View(const std::array<char16_t, N>& units) {
    return {units.data(), N};
}

// The length must equal the number of entries: a larger one would fill the rest with U+0000 and
// make that a member. Repeated entries change nothing in a membership test.
constexpr std::array<char16_t, 31> kCjkPunctuation = {
    0xFF0C, 0xFF1B, 0x2022, 0x3001, 0x2018, 0x2019, 0x201C, 0x201D, 0xFF1A, 0x005F, 0x3002,
    0x3001, 0x300A, 0x300B, 0x003C, 0x003E, 0xFF08, 0xFF09, 0x0028, 0x0029, 0x005B, 0x005D,
    0xFF0E, 0xFF1F, 0x3001, 0xFF01, 0x0060, 0x3015, 0x3014, 0x3010, 0x3011};

constexpr char16_t kLatinSentenceText[] =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ,.?!'\"\uFF0E";

constexpr std::array<char16_t, 40> kBreakPunctuation = {
    0x00B7, 0x002D, 0x002C, 0x002E, 0x003A, 0x003B, 0x0027, 0x0022, 0x005E, 0x0060,
    0x007E, 0x002A, 0x002B, 0x003D, 0x0027, 0x2026, 0x2014, 0xFF0C, 0xFF1B, 0x2022,
    0x3001, 0x2018, 0x2019, 0x201C, 0x201D, 0xFF1A, 0x005F, 0x3002, 0x3001, 0x300A,
    0x300B, 0x003C, 0x003E, 0xFF08, 0xFF09, 0x0028, 0x0029, 0x005B, 0x005D, 0xFF0E};

constexpr std::array<char16_t, 17> kQuoteStopChars = {
    0x0027, 0x0022, 0x005E, 0x0060, 0x0027, 0x2018, 0x2019, 0x201C, 0x201D,
    0x002E, 0x3002, 0x3001, 0xFF0C, 0x005F, 0xFF0E, 0xFF1A, 0x0020};

constexpr std::array<char16_t, 47> kTextPunctuation = {
    0x00B7, 0x002D, 0x002C, 0x002E, 0x003A, 0x003B, 0x0027, 0x0022, 0x005E, 0x0060, 0x007E, 0x002A,
    0x002B, 0x003D, 0x0027, 0x2026, 0x2014, 0xFF0C, 0xFF1B, 0x2022, 0x3001, 0x2018, 0x2019, 0x201C,
    0x201D, 0xFF1A, 0x0020, 0x005F, 0x3000, 0x3002, 0x3001, 0x300A, 0x300B, 0x003C, 0x003E, 0xFF08,
    0xFF09, 0x0028, 0x0029, 0x005B, 0x005D, 0xFF0E, 0x00A4, 0x007B, 0x007D, 0x3010, 0x3011};

constexpr std::array<char16_t, 12> kSentenceEndChars = {
    0xFF01, 0x3002, 0xFF09, 0x201D, 0xFF1B, 0xFF1F, 0x0021, 0x0022, 0x0029, 0x002E, 0x003B, 0x003F};

constexpr std::array<char16_t, 9> kCommaOpenChars = {0x002C, 0xFF0C, 0x3001, 0x0022, 0x0028,
                                                     0x005B, 0x003C, 0x201C, 0x002D};

constexpr std::array<char16_t, 5> kOpeningChars = {0x0022, 0x0028, 0x005B, 0x003C, 0x201C};

// The - 1 drops the terminating zero of the literal, which would otherwise count as a member of
// the set.
constexpr std::u16string_view kLatinSentence{kLatinSentenceText, std::size(kLatinSentenceText) - 1};
constexpr std::u16string_view kDigitPageChars = u"_\u2014-1234567890/";
constexpr std::u16string_view kSeparatorChars = u":;\u300A\u300B<>\uFF08\uFF09()[]\uFF1B\uFF1A*+=";
constexpr std::u16string_view kPageNumberChars =
    u"_\u2014-1234567890/\u7B2C\u5171\u9875\u7801\uFF1A";

// The UTF-16 form of a code point: a pair above U+FFFF, U+FFFD beyond U+10FFFF, any other
// value (a lone surrogate too) as one unit. Returns the number of units written.
size_t EncodeUtf16(uint32_t code, char16_t (&units)[2]) {
    if (code > 0x10FFFF) {
        units[0] = 0xFFFD;
        return 1;
    }
    if (code > 0xFFFF) {
        // 0xD7C0 is 0xD800 less 0x10000 >> 10, so the offset is taken off in the same step.
        // U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
        units[0] = static_cast<char16_t>(0xD7C0 + (code >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        return 2;
    }
    units[0] = static_cast<char16_t>(code);
    return 1;
}

}  // namespace

const std::u16string_view g_CjkPunctuation = View(kCjkPunctuation);
const std::u16string_view g_LatinSentenceChars = kLatinSentence;
const std::u16string_view g_DigitPageChars = kDigitPageChars;
const std::u16string_view g_BreakPunctuation = View(kBreakPunctuation);
const std::u16string_view g_SeparatorChars = kSeparatorChars;
const std::u16string_view g_PageNumberChars = kPageNumberChars;
const std::u16string_view g_QuoteStopChars = View(kQuoteStopChars);
const std::u16string_view g_NarrowChars = u"i1!";
const std::u16string_view g_TextPunctuation = View(kTextPunctuation);
const std::u16string_view g_SentenceEndChars = View(kSentenceEndChars);
const std::u16string_view g_CommaOpenChars = View(kCommaOpenChars);
const std::u16string_view g_OpeningChars = View(kOpeningChars);
const std::u16string_view g_NumberPunctChars = u".%,";
const std::u16string_view g_AsciiLetters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// 52 letters and 8 other signs.
static_assert(kLatinSentence.size() == 60);

int32_t ClassifyChar(const char16_t* unit, int mode) {
    if (!unit) return TP_CHAR_OTHER;
    const char16_t c = *unit;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return TP_CHAR_LATIN;
    if (c >= u'0' && c <= u'9') return TP_CHAR_DIGIT;
    // Must come before the set tests: '-' is also in g_CommaOpenChars, so in any other mode it
    // ends up as punctuation.
    if (mode == 0 && c == u'-') return TP_CHAR_LATIN;
    if (g_SentenceEndChars.find(c) != std::u16string_view::npos ||
        g_OpeningChars.find(c) != std::u16string_view::npos ||
        g_CommaOpenChars.find(c) != std::u16string_view::npos)
        return TP_CHAR_PUNCTUATION;
    // The upper bounds are exclusive here, so U+9FCB is the last unit of the first range. Kana
    // lies in none of the ranges and falls through to class 7.
    if ((c >= 0x4E00 && c < 0x9FCC) || (c >= 0x3400 && c < 0x4DB6) || (c >= 0xF900 && c < 0xFADA))
        return TP_CHAR_CJK;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
        (c >= 0xFB50 && c < 0xFE00) || (c >= 0xFE70 && c < 0xFF00))
        return TP_CHAR_ARABIC;
    if (c >= 0x1800 && c <= 0x18AF) return TP_CHAR_MONGOLIAN;
    return TP_CHAR_OTHER;
}

void AppendCodePointUtf16(uint32_t code, std::u16string& out) {
    char16_t units[2];
    // Both arguments are evaluated before append runs, so units is filled by the time it is read.
    out.append(units, EncodeUtf16(code, units));
}

// Existing text in out is kept. n counts code points, so up to 2n units may be added.
void AppendCodePointsUtf16(const uint32_t* codes, int n, CCA_WString& out) {
    if (!codes || n < 1) return;
    std::u16string& text = out.str();
    for (int i = 0; i < n; ++i)
        AppendCodePointUtf16(codes[i], text);
}

void DecodeUtf16ToCodePoints(const char16_t* units, int n, std::vector<uint32_t>& out) {
    if (!units || n < 1) return;
    for (int i = 0; i < n; ++i) {
        const uint32_t u = units[i];
        // The i + 1 < n test keeps the look-ahead inside the buffer; a high surrogate in last
        // place is passed on alone. A pair divided between two calls therefore comes out as two
        // values.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // 0xD83D 0xDE00 gives 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600.
            out.push_back((u - 0xD800) * 0x400 + (units[i + 1] - 0xDC00) + 0x10000);
            ++i;
        } else {
            out.push_back(u);
        }
    }
}

int32_t ClassifyCodePoint(uint32_t code, int mode) {
    // Without this test the cast would cut off the high bits, and U+10041 would be classed as 'A'
    // (0x41).
    if (code > 0xFFFF) return TP_CHAR_OTHER;
    const char16_t unit = static_cast<char16_t>(code);
    return ClassifyChar(&unit, mode);
}

// Values beyond U+10FFFF are looked up as U+FFFD, the form in which they are encoded.
bool IsCodePointInSet(std::u16string_view set, uint32_t code) {
    if (code < 0xD800 || (code > 0xDFFF && code <= 0xFFFF))
        return set.find(static_cast<char16_t>(code)) != std::u16string_view::npos;
    char16_t units[2];
    // Searches for both units of a pair as one substring, so two characters sharing only one
    // surrogate do not match.
    return set.find(std::u16string_view(units, EncodeUtf16(code, units))) !=
           std::u16string_view::npos;
}

namespace {

constexpr std::array<uint8_t, 0x10000> MakeClassSetTable() {
    // Built from the same constants as the g_ views, so a change to a constant reaches both. The
    // eight bits fill the uint8_t entry; a ninth set would need a wider type.
    const std::pair<TPClassSet, std::u16string_view> sets[] = {
        {TP_SET_PUNCT, View(kTextPunctuation)}, {TP_SET_BREAK, View(kBreakPunctuation)},
        {TP_SET_SEPARATOR, kSeparatorChars},    {TP_SET_QUOTE_STOP, View(kQuoteStopChars)},
        {TP_SET_LATIN, kLatinSentence},         {TP_SET_DIGIT_PAGE, kDigitPageChars},
        {TP_SET_PAGE_NUMBER, kPageNumberChars}, {TP_SET_CJK_PUNCT, View(kCjkPunctuation)}};
    std::array<uint8_t, 0x10000> table{};
    for (const auto& [bit, units] : sets)
        for (const char16_t unit : units) {
            // A surrogate in a set would stand for characters the table cannot hold.
            if (unit >= 0xD800 && unit <= 0xDFFF) throw "surrogate in a class set";
            // Bits are combined because sets overlap: '-' is in the text, break, digit-page and
            // page-number sets, which gives 1 + 2 + 32 + 64 = 99.
            table[unit] |= static_cast<uint8_t>(bit);
        }
    return table;
}

}  // namespace

// constinit makes the build fail if the table cannot be computed at compile time, so it is ready
// before any dynamic initialisation runs.
constinit const std::array<uint8_t, 0x10000> g_ClassSetTable = MakeClassSetTable();

// Searches the string on each call, since the caller may pass any set, not just one with a table
// bit.
bool IsCharInSet(const CCA_WString& set, const TPCharacterData& c) {
    return IsCodePointInSet(set.view(), c.code);
}

}  // namespace quire
