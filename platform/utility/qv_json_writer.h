// JSON text written as it goes, without building a tree: the library's writers (page objects,
// colours, appearances, fonts, text codes, actions) use it where their output is only written.
//
//   QVJsonWriter out;
//   out.BeginObject();
//   out.Key("Name").String("a");
//   out.Key("Alpha").Int(255);
//   out.EndObject();
//   QVSharedPtr<QVJson> json = out.TakeJson();   // {"Alpha":255,"Name":"a"}
//
// The text is byte for byte what QVJson::ToString gives for the same values: compact, UTF-8
// kept as it is, control characters, quotes and backslashes escaped, numbers as jsoncpp
// writes them, and each object's members ordered by name as jsoncpp keeps them, whatever
// order they are written in. A key must live until its object ends (a string literal does)
// and appear once in its object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utility/qv_json.h"

// A member name. One given as a literal is checked when the code is compiled to need no
// escapes, and is then copied as it stands; one made at run time is escaped as a string is.
class QVJsonName {
public:
    template <size_t N>
    consteval QVJsonName(const char (&literal)[N]) : text_(literal, N - 1), plain_(true) {
        for (char c : text_) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\')
                throw "a literal member name must need no escapes";  // stops the build
        }
    }
    explicit QVJsonName(std::string_view text) : text_(text), plain_(false) {}

    std::string_view Text() const { return text_; }
    bool Plain() const { return plain_; }

private:
    std::string_view text_;
    bool plain_;
};

class QVJsonWriter {
public:
    QVJsonWriter& BeginObject();
    QVJsonWriter& EndObject();
    QVJsonWriter& BeginArray();
    QVJsonWriter& EndArray();
    // The name of the member whose value comes next.
    QVJsonWriter& Key(QVJsonName name);

    QVJsonWriter& Int(int64_t n);
    QVJsonWriter& UInt(uint64_t n);
    // As jsoncpp writes a real: 17 significant digits, ".0" after a whole number, "null",
    // "1e+9999" and "-1e+9999" for what JSON cannot carry.
    QVJsonWriter& Double(double d);
    QVJsonWriter& Bool(bool b);
    QVJsonWriter& String(std::string_view s);
    QVJsonWriter& Null();
    // A whole value made elsewhere, as its ToString writes it.
    QVJsonWriter& Json(const QVJson& json);

    // A copy of the text written so far.
    std::string Text() const { return text_.substr(0, size_); }
    // The value written, as a QVJson that reads its tree from the text when first asked for;
    // the writer is empty again.
    QVSharedPtr<QVJson> TakeJson();

private:
    struct Member {
        std::string_view key;
        size_t begin;  // where its quoted name starts
    };
    struct Level {
        bool object;
        bool empty;
        size_t firstMember;  // into members_
        bool sorted;
    };

    void BeforeValue() {
        if (levels_.empty()) return;
        Level& level = levels_.back();
        if (level.object) return;  // Key wrote the separator
        if (!level.empty) Put(',');
        level.empty = false;
    }
    // Where at least n more bytes may be written; size_ moves past those that are.
    char* Room(size_t n) {
        if (text_.size() - size_ < n) Grow(n);
        return text_.data() + size_;
    }
    void Grow(size_t n);
    void Put(char c) {
        *Room(1) = c;
        ++size_;
    }
    void Put(std::string_view s) {
        std::memcpy(Room(s.size()), s.data(), s.size());
        size_ += s.size();
    }
    QVJsonWriter& Begin(bool object, char bracket);
    template <typename Integer>
    QVJsonWriter& Decimal(Integer n);
    void Quoted(std::string_view s);
    void SortMembers(const Level& level);

    // The text is text_'s first size_ bytes; the rest is room to write into.
    std::string text_;
    size_t size_ = 0;
    std::vector<Level> levels_;
    std::vector<Member> members_;
    std::string scratch_;
    // The last real written and where its text is: a text code's equal advances are each
    // formatted once.
    uint64_t lastBits_ = 0;
    size_t lastBegin_ = 0;
    uint8_t lastLength_ = 0;  // 0: none
};
