// The JSON forms of fonts and text codes, as page objects write and read them.
#include "platform/api/g_values.h"
#include "platform/base/ca_convert.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_json_reader.h"
#include "platform/utility/qv_json_writer.h"

// Goes through WriteJson, so the standalone tree and the form written into a larger document
// cannot drift apart.
QVSharedPtr<QVJson> G_Font::ToJson() const {
    QVJsonWriter out;
    WriteJson(out);
    return out.TakeJson();
}

// Writes one complete object at the writer's current place, so the caller must already have
// written the key when the font is a member of something else.
void G_Font::WriteJson(QVJsonWriter& out) const {
    // Members by name, as the tree orders them.
    out.BeginObject();
    out.Key("Bold").Bool(bold);
    out.Key("Charset").String(charset.view());
    out.Key("FamilyName").String(familyName.view());
    out.Key("FixedWidth").Bool(fixedWidth);
    out.Key("FontFile").String(fontFile.view());
    out.Key("FontName").String(fontName.view());
    out.Key("Italic").Bool(italic);
    out.Key("Serif").Bool(serif);
    out.EndObject();
}

bool G_Font::FromJson(const QVJson& json) {
    QVJsonReader in(json, "font");
    // Reading into a fresh font means a member missing from the JSON ends up empty or false
    // instead of keeping this font's old value.
    G_Font read;
    read.fontName = in.String("FontName");
    read.familyName = in.String("FamilyName");
    read.charset = in.String("Charset");
    read.serif = in.Bool("Serif", false);
    read.bold = in.Bool("Bold", false);
    read.italic = in.Bool("Italic", false);
    read.fixedWidth = in.Bool("FixedWidth", false);
    read.fontFile = in.String("FontFile");
    // One check after all the reads covers every member; until it passes, this font is untouched.
    if (!in.Ok()) return false;
    *this = read;
    return true;
}

QVSharedPtr<QVJson> G_TextCode::ToJson() const {
    QVJsonWriter out;
    WriteJson(out);
    return out.TakeJson();
}

// Members go out in name order, as for fonts, both here and inside each transform. The opening and
// closing calls must stay paired.
void G_TextCode::WriteJson(QVJsonWriter& out) const {
    out.BeginObject();
    // The text is held as wide characters and converted to UTF-8 here; FromJson does the reverse.
    out.Key("Text").String(CA_WideToUTF8(text).view());
    out.Key("Transforms").BeginArray();
    for (const G_Transform& t : transforms.Items()) {
        out.BeginObject();
        out.Key("CodeCount").Int(t.codeCount);
        out.Key("CodePosition").Int(t.codePosition);
        out.Key("GlyphCount").Int(t.glyphCount);
        out.Key("Glyphs").BeginArray();
        for (uint32_t g : t.glyphs.Items())
            out.Int(g);
        out.EndArray();
        out.EndObject();
    }
    out.EndArray();
    out.Key("X").BeginArray();
    for (float x : xs.Items())
        out.Double(x);
    out.EndArray();
    out.Key("Y").BeginArray();
    for (float y : ys.Items())
        out.Double(y);
    out.EndArray();
    out.EndObject();
}

// Everything is collected in a local text code and moved into this one only at the end, so a bad
// transform late in the list cannot leave half of the new values behind.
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
            // The fallbacks 0, 1 and 1 are G_Transform's own defaults, so an item with only
            // "Glyphs": [12] reads as one character at position 0 shown by one glyph.
            transform.codePosition = t.Int("CodePosition", 0, 0);
            transform.codeCount = t.Int("CodeCount", 1, 0);
            transform.glyphCount = t.Int("GlyphCount", 1, 0);
            std::vector<uint32_t> glyphs;
            if (t.UInts("Glyphs", glyphs)) transform.glyphs = CCA_ArrayTemplate<uint32_t>(glyphs);
            if (!t.Ok()) {
                // Each item has its own reader, so its error must be passed to the outer one;
                // otherwise the final check would not see it and the list would be accepted cut
                // short.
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
