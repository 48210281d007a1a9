// The JSON forms of fonts and text codes, as page objects write and read them.
#include "platform/api/g_values.h"
#include "platform/base/ca_convert.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_json_member.h"
#include "platform/utility/qv_json_reader.h"

namespace {

template <typename T>
Json::Value Numbers(const CCA_ArrayTemplate<T>& values) {
    Json::Value array(Json::arrayValue);
    for (const T& v : values.Items())
        array.append(Json::Value(static_cast<double>(v)));
    return array;
}

Json::Value Glyphs(const CCA_ArrayTemplate<uint32_t>& glyphs) {
    Json::Value array(Json::arrayValue);
    for (uint32_t g : glyphs.Items())
        array.append(Json::Value(static_cast<Json::Int64>(g)));
    return array;
}

}  // namespace

QVSharedPtr<QVJson> G_Font::ToJson() const {
    auto json = QVJsonFactory::CreateObject();
    Json::Value& v = json->Value();
    QVJsonMember(v, "FontName") = QVJsonText(fontName);
    QVJsonMember(v, "FamilyName") = QVJsonText(familyName);
    QVJsonMember(v, "Charset") = QVJsonText(charset);
    QVJsonMember(v, "Serif") = serif;
    QVJsonMember(v, "Bold") = bold;
    QVJsonMember(v, "Italic") = italic;
    QVJsonMember(v, "FixedWidth") = fixedWidth;
    QVJsonMember(v, "FontFile") = QVJsonText(fontFile);
    return json;
}

bool G_Font::FromJson(const QVJson& json) {
    QVJsonReader in(json, "font");
    G_Font read;
    read.fontName = in.String("FontName");
    read.familyName = in.String("FamilyName");
    read.charset = in.String("Charset");
    read.serif = in.Bool("Serif", false);
    read.bold = in.Bool("Bold", false);
    read.italic = in.Bool("Italic", false);
    read.fixedWidth = in.Bool("FixedWidth", false);
    read.fontFile = in.String("FontFile");
    if (!in.Ok()) return false;
    *this = read;
    return true;
}

QVSharedPtr<QVJson> G_TextCode::ToJson() const {
    auto json = QVJsonFactory::CreateObject();
    Json::Value& v = json->Value();
    QVJsonMember(v, "Text") = QVJsonText(CA_WideToUTF8(text));
    QVJsonMember(v, "X") = Numbers(xs);
    QVJsonMember(v, "Y") = Numbers(ys);
    Json::Value list(Json::arrayValue);
    for (const G_Transform& t : transforms.Items()) {
        Json::Value item(Json::objectValue);
        QVJsonMember(item, "CodePosition") = t.codePosition;
        QVJsonMember(item, "CodeCount") = t.codeCount;
        QVJsonMember(item, "GlyphCount") = t.glyphCount;
        QVJsonMember(item, "Glyphs") = Glyphs(t.glyphs);
        list.append(std::move(item));
    }
    QVJsonMember(v, "Transforms") = std::move(list);
    return json;
}

bool G_TextCode::FromJson(const QVJson& json) {
    QVJsonReader in(json, "text code");
    G_TextCode read;
    read.text = CA_UTF8ToWide(in.String("Text").c_str());
    std::vector<float> numbers;
    if (in.Floats("X", numbers)) read.xs = CCA_ArrayTemplate<float>(numbers);
    if (in.Floats("Y", numbers)) read.ys = CCA_ArrayTemplate<float>(numbers);
    if (const Json::Value* list = in.Array("Transforms")) {
        for (const Json::Value& item : *list) {
            QVJsonReader t(item, "glyph transform");
            G_Transform transform;
            transform.codePosition = t.Int("CodePosition", 0, 0);
            transform.codeCount = t.Int("CodeCount", 1, 0);
            transform.glyphCount = t.Int("GlyphCount", 1, 0);
            std::vector<uint32_t> glyphs;
            if (t.UInts("Glyphs", glyphs)) transform.glyphs = CCA_ArrayTemplate<uint32_t>(glyphs);
            if (!t.Ok()) {
                in.Fail("Transforms", t.Error());
                break;
            }
            read.transforms.Add(std::move(transform));
        }
    }
    if (!in.Ok()) return false;
    *this = std::move(read);
    return true;
}
