// Byte and wide strings of the base library.
//
// CCA_String holds UTF-8 bytes (or, where a caller says so, bytes in the local code page);
// CCA_WString holds UTF-16 code units, so that an index into wide text counts what the
// document model counts. Both are thin value types over the standard strings.
#pragma once
#pragma GCC visibility push(default)

#include <compare>
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class CCA_String {
public:
    CCA_String() = default;
    CCA_String(const char* text) : str_(text ? text : "") {}
    CCA_String(const char* data, size_t length) : str_(data ? std::string(data, length) : "") {}
    CCA_String(std::string text) : str_(std::move(text)) {}
    CCA_String(std::string_view text) : str_(text) {}

    // printf-style construction; a bad format yields an empty string.
    static CCA_String FormatNew(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static CCA_String FormatV(const char* format, va_list args);
    // Replaces the contents by the formatted text.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int GetLength() const { return static_cast<int>(str_.size()); }
    size_t size() const { return str_.size(); }
    bool IsEmpty() const { return str_.empty(); }
    void Empty() { str_.clear(); }
    const char* c_str() const { return str_.c_str(); }
    const char* GetBuffer() const { return str_.c_str(); }
    const char* data() const { return str_.data(); }
    operator const char*() const { return str_.c_str(); }
    const std::string& str() const { return str_; }
    std::string& str() { return str_; }
    std::string_view view() const { return str_; }

    char operator[](int index) const { return str_[static_cast<size_t>(index)]; }
    char GetAt(int index) const;

    // Byte-wise comparison: <0, 0 or >0.
    int Compare(std::string_view other) const { return str_.compare(other); }
    // ASCII-case-insensitive comparison.
    int CompareNoCase(std::string_view other) const;

    // Index of the first occurrence at or after start, or -1.
    int Find(std::string_view what, int start = 0) const;
    int Find(char what, int start = 0) const;
    int ReverseFind(char what) const;

    // Substrings clamp their arguments to the string, as the callers expect.
    CCA_String Mid(int first, int count = -1) const;
    CCA_String Left(int count) const;
    CCA_String Right(int count) const;

    int Replace(std::string_view from, std::string_view to);
    void TrimLeft();
    void TrimRight();
    void Trim() {
        TrimRight();
        TrimLeft();
    }
    void MakeLower();
    void MakeUpper();

    CCA_String& operator+=(std::string_view tail) {
        str_ += tail;
        return *this;
    }
    CCA_String& operator+=(const CCA_String& tail) {
        str_ += tail.str_;
        return *this;
    }
    CCA_String& operator+=(const char* tail) {
        if (tail) str_ += tail;
        return *this;
    }
    CCA_String& operator+=(char c) {
        str_ += c;
        return *this;
    }

    friend CCA_String operator+(const CCA_String& a, const CCA_String& b) {
        return a.str_ + b.str_;
    }
    friend CCA_String operator+(const CCA_String& a, const char* b) {
        return a.str_ + (b ? b : "");
    }
    friend CCA_String operator+(const char* a, const CCA_String& b) {
        return (a ? a : "") + b.str_;
    }
    friend bool operator==(const CCA_String& a, const CCA_String& b) { return a.str_ == b.str_; }
    friend bool operator==(const CCA_String& a, const char* b) { return a.str_ == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const CCA_String& a, const CCA_String& b) {
        return a.str_ <=> b.str_;
    }

private:
    std::string str_;
};

class CCA_WString {
public:
    CCA_WString() = default;
    CCA_WString(const char16_t* text) : str_(text ? text : u"") {}
    CCA_WString(const char16_t* data, size_t length)
        : str_(data ? std::u16string(data, length) : u"") {}
    CCA_WString(std::u16string text) : str_(std::move(text)) {}
    CCA_WString(std::u16string_view text) : str_(text) {}

    // UTF-8 in and out; invalid UTF-8 gives an empty string (see ca_convert.h for the
    // variants that report failure).
    static CCA_WString FromUTF8(std::string_view utf8);
    CCA_String ToUTF8() const;

    int GetLength() const { return static_cast<int>(str_.size()); }
    size_t size() const { return str_.size(); }
    bool IsEmpty() const { return str_.empty(); }
    void Empty() { str_.clear(); }
    const char16_t* c_str() const { return str_.c_str(); }
    const char16_t* data() const { return str_.data(); }
    const std::u16string& str() const { return str_; }
    std::u16string& str() { return str_; }
    std::u16string_view view() const { return str_; }

    char16_t operator[](int index) const { return str_[static_cast<size_t>(index)]; }
    char16_t GetAt(int index) const;

    int Compare(std::u16string_view other) const { return str_.compare(other); }
    int Find(std::u16string_view what, int start = 0) const;
    int Find(char16_t what, int start = 0) const;
    int ReverseFind(char16_t what) const;

    CCA_WString Mid(int first, int count = -1) const;
    CCA_WString Left(int count) const;
    CCA_WString Right(int count) const;
    int Replace(std::u16string_view from, std::u16string_view to);
    void TrimLeft();
    void TrimRight();
    void Trim() {
        TrimRight();
        TrimLeft();
    }

    CCA_WString& operator+=(std::u16string_view tail) {
        str_ += tail;
        return *this;
    }
    CCA_WString& operator+=(const CCA_WString& tail) {
        str_ += tail.str_;
        return *this;
    }
    CCA_WString& operator+=(char16_t c) {
        str_ += c;
        return *this;
    }

    friend CCA_WString operator+(const CCA_WString& a, const CCA_WString& b) {
        return a.str_ + b.str_;
    }
    friend bool operator==(const CCA_WString& a, const CCA_WString& b) { return a.str_ == b.str_; }
    friend std::strong_ordering operator<=>(const CCA_WString& a, const CCA_WString& b) {
        return a.str_ <=> b.str_;
    }

private:
    std::u16string str_;
};

// Writes the bytes, or the wide text as UTF-8, for diagnostics and test messages.
std::ostream& operator<<(std::ostream& out, const CCA_String& s);
std::ostream& operator<<(std::ostream& out, const CCA_WString& s);

template <>
struct std::hash<CCA_String> {
    size_t operator()(const CCA_String& s) const noexcept {
        return std::hash<std::string>()(s.str());
    }
};
template <>
struct std::hash<CCA_WString> {
    size_t operator()(const CCA_WString& s) const noexcept {
        return std::hash<std::u16string>()(s.str());
    }
};

#pragma GCC visibility pop
