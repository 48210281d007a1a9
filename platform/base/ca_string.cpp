/*
 * Implements the narrow and UTF-16 string classes on top of shared templates, so that both search,
 * cut, replace and trim by the same rules. Positions and counts are int at the interface and
 * size_t inside, with -1 standing for npos. Out-of-range arguments are clamped or answered with a
 * neutral value instead of throwing. Case and whitespace handling is ASCII only and independent of
 * the locale, and indexes count bytes or UTF-16 units, not characters.
 */
#include "platform/base/ca_string.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/base/ca_convert.h"

namespace {

// Clamps (first, count) to [0, size] the way the substring callers expect: a negative
// first starts at 0, a negative count runs to the end.
template <typename S>
S Substring(const S& s, int first, int count) {
    const int size = static_cast<int>(s.size());
    first = std::clamp(first, 0, size);
    // Comparing with size - first avoids overflowing first + count. For size 10, first 7 and count
    // 5, the count becomes 3.
    if (count < 0 || count > size - first) count = size - first;
    return s.substr(static_cast<size_t>(first), static_cast<size_t>(count));
}

// Serves both a single character and a view as what. A start equal to the size is allowed, so an
// empty view is found there; anything beyond gives -1, and a negative start searches from 0.
template <typename S, typename V>
int FindIn(const S& s, V what, int start) {
    if (start < 0) start = 0;
    if (static_cast<size_t>(start) > s.size()) return -1;
    const size_t at = s.find(what, static_cast<size_t>(start));
    return at == S::npos ? -1 : static_cast<int>(at);
}

// Replaces from left to right without rescanning inserted text, and returns the number of
// replacements. Replacing "aa" by "b" in "aaa" matches at 0, resumes at 2 and gives "ba" with
// count 1.
template <typename S, typename V>
int ReplaceIn(S& s, V from, V to) {
    // An empty pattern matches everywhere without advancing pos, so the loop would never end.
    if (from.empty()) return 0;
    int count = 0;
    // The result is built apart from s, so from and to may be views into s itself: s stays
    // unchanged until the last match has been handled.
    S out;
    size_t pos = 0;
    for (size_t at; (at = s.find(from, pos)) != S::npos; pos = at + from.size()) {
        out.append(s, pos, at - pos);
        out.append(to);
        ++count;
    }
    if (count == 0) return 0;
    out.append(s, pos, S::npos);
    s = std::move(out);
    return count;
}

// Works for char and char16_t alike. Wider Unicode spaces such as U+00A0 do not count, so trimming
// keeps them.
template <typename C>
bool IsSpace(C c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

template <typename S>
void TrimLeftOf(S& s) {
    size_t n = 0;
    while (n < s.size() && IsSpace(s[n]))
        ++n;
    s.erase(0, n);
}

template <typename S>
void TrimRightOf(S& s) {
    size_t n = s.size();
    while (n > 0 && IsSpace(s[n - 1]))
        --n;
    s.erase(n);
}

// Bytes outside A to Z pass through unchanged, so multi-byte UTF-8 sequences survive a case change
// intact.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// Formats into a stack buffer first and goes to the heap only for longer results. A null format or
// a formatting error gives an empty string.
CCA_String CCA_String::FormatV(const char* format, va_list args) {
    if (!format) return {};
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given, so the first pass runs on a copy and args stays
    // fresh for a second one.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the terminator: 255 characters still fit in the 256 bytes, while 256 need the
    // second pass.
    if (static_cast<size_t>(n) < sizeof small) return CCA_String(small, static_cast<size_t>(n));
    // The extra byte makes room for the terminator vsnprintf writes; the resize below cuts it off
    // again.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(static_cast<size_t>(n));
    return CCA_String(std::move(big));
}

CCA_String CCA_String::FormatNew(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CCA_String s = FormatV(format, args);
    va_end(args);
    return s;
}

// The new text is complete before it is assigned, so an argument may point into this string's own
// old text.
void CCA_String::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    *this = FormatV(format, args);
    va_end(args);
}

// An index out of range gives NUL, which looks the same as a NUL stored in the string.
char CCA_String::GetAt(int index) const {
    return (index >= 0 && static_cast<size_t>(index) < str_.size())
               ? str_[static_cast<size_t>(index)]
               : '\0';
}

int CCA_String::CompareNoCase(std::string_view other) const {
    const size_t n = std::min(str_.size(), other.size());
    for (size_t i = 0; i < n; ++i) {
        const char a = AsciiLower(str_[i]), b = AsciiLower(other[i]);
        // The unsigned comparison sorts bytes from 0x80 up after ASCII, whether or not char is
        // signed on the platform.
        if (a != b) return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
    }
    // With an equal common part the shorter string sorts first: "ab" against "ABC" gives -1.
    return str_.size() == other.size() ? 0 : (str_.size() < other.size() ? -1 : 1);
}

int CCA_String::Find(std::string_view what, int start) const {
    return FindIn(str_, what, start);
}
int CCA_String::Find(char what, int start) const {
    return FindIn(str_, what, start);
}
int CCA_String::ReverseFind(char what) const {
    const size_t at = str_.rfind(what);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}
CCA_String CCA_String::Mid(int first, int count) const {
    return Substring(str_, first, count);
}
CCA_String CCA_String::Left(int count) const {
    // A negative count is raised to 0 here, because Substring would read it as "to the end" and
    // return the whole string.
    return Substring(str_, 0, std::max(count, 0));
}
CCA_String CCA_String::Right(int count) const {
    // Clamping first keeps the start from going negative: of 5 bytes, a count of 2 starts at 3,
    // and a count of 9 returns all 5.
    count = std::clamp(count, 0, GetLength());
    return Substring(str_, GetLength() - count, count);
}
int CCA_String::Replace(std::string_view from, std::string_view to) {
    return ReplaceIn(str_, from, to);
}
void CCA_String::TrimLeft() {
    TrimLeftOf(str_);
}
void CCA_String::TrimRight() {
    TrimRightOf(str_);
}
void CCA_String::MakeLower() {
    std::transform(str_.begin(), str_.end(), str_.begin(), AsciiLower);
}
void CCA_String::MakeUpper() {
    std::transform(str_.begin(), str_.end(), str_.begin(), AsciiUpper);
}

CCA_WString CCA_WString::FromUTF8(std::string_view utf8) {
    std::u16string out;
    // A failed conversion gives an empty string, which the caller cannot tell from empty input;
    // ToUTF8 behaves the same way.
    if (!CA_UTF8ToUTF16(utf8, out)) return {};
    return CCA_WString(std::move(out));
}

CCA_String CCA_WString::ToUTF8() const {
    std::string out;
    if (!CA_UTF16ToUTF8(str_, out)) return {};
    return CCA_String(std::move(out));
}

char16_t CCA_WString::GetAt(int index) const {
    return (index >= 0 && static_cast<size_t>(index) < str_.size())
               ? str_[static_cast<size_t>(index)]
               : u'\0';
}
int CCA_WString::Find(std::u16string_view what, int start) const {
    return FindIn(str_, what, start);
}
int CCA_WString::Find(char16_t what, int start) const {
    return FindIn(str_, what, start);
}
int CCA_WString::ReverseFind(char16_t what) const {
    const size_t at = str_.rfind(what);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}
CCA_WString CCA_WString::Mid(int first, int count) const {
    return Substring(str_, first, count);
}
CCA_WString CCA_WString::Left(int count) const {
    return Substring(str_, 0, std::max(count, 0));
}
CCA_WString CCA_WString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return Substring(str_, GetLength() - count, count);
}
int CCA_WString::Replace(std::u16string_view from, std::u16string_view to) {
    return ReplaceIn(str_, from, to);
}
void CCA_WString::TrimLeft() {
    TrimLeftOf(str_);
}
void CCA_WString::TrimRight() {
    TrimRightOf(str_);
}

std::ostream& operator<<(std::ostream& out, const CCA_String& s) {
    return out << s.str();
}

// Converts directly instead of through ToUTF8, so that a failed conversion shows up as a marker in
// the output and not as empty text.
std::ostream& operator<<(std::ostream& out, const CCA_WString& s) {
    std::string utf8;
    if (!CA_UTF16ToUTF8(s.view(), utf8)) return out << "<invalid UTF-16>";
    return out << utf8;
}
