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
#include <string>
#include <string_view>
#include <vector>

#include "platform/utility/qv_json.h"

class QVJsonWriter {
public:
    QVJsonWriter& BeginObject();
    QVJsonWriter& EndObject();
    QVJsonWriter& BeginArray();
    QVJsonWriter& EndArray();
    // The name of the member whose value comes next.
    QVJsonWriter& Key(std::string_view key);
    template <size_t N>
    QVJsonWriter& Key(const char (&literal)[N]) {
        return Key(std::string_view(literal, N - 1));
    }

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

    // The text written so far.
    const std::string& Text() const { return text_; }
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
        if (!level.empty) text_ += ',';
        level.empty = false;
    }
    template <typename Integer>
    QVJsonWriter& Decimal(Integer n);
    void Quoted(std::string_view s);
    void SortMembers(const Level& level);

    std::string text_;
    std::vector<Level> levels_;
    std::vector<Member> members_;
    std::string scratch_;
};
