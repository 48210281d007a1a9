// Text objects: a font and size, drawing flags and the text codes that place characters.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ofd/content/ofd_page_object.h"

// Characters [codePosition, codePosition + codeCount) of a text code are drawn with
// glyphCount glyphs, the glyph indices listed.
struct COFD_CGTransform {
    int32_t codePosition = 0;
    int32_t codeCount = 1;
    int32_t glyphCount = 1;
    std::vector<uint32_t> glyphs;
    friend bool operator==(const COFD_CGTransform&, const COFD_CGTransform&) = default;
};

// One run of characters from (x, y), each next one moved by its delta. A delta list shorter
// than the text repeats its last value for the remaining steps (producers write one value
// for evenly spaced text); a list that is absent moves nothing along its axis, so a code that
// gives only DeltaY stands in one column.
struct COFD_TextCode {
    CCA_WString text;
    std::optional<float> x, y;          // a missing X or Y continues from the previous text code
    std::vector<float> deltaX, deltaY;  // expanded: one per character step
    // The glyph transforms written just before this text code.
    std::vector<COFD_CGTransform> transforms;
    COFD_XmlExtras extras;  // unknown attributes of the TextCode element

    // Characters counted as the deltas count them: code points.
    size_t CharCount() const;
    // The most values a delta list of this code expands to when read. Real files repeat a few
    // more deltas than there are characters; the bound only stops a "g" count from
    // multiplying a small part into a huge one.
    size_t MaxDeltas() const { return 2 * CharCount() + 16; }
    // Absolute positions, one per character: x, x + dx0, x + dx0 + dx1, ... (missing
    // deltas repeat the last one given, an absent list counts as 0, a missing start as 0).
    std::vector<float> XPositions() const;
    std::vector<float> YPositions() const;
    // Sets x, y and the deltas from absolute positions (as many as there are characters).
    void SetPositions(const std::vector<float>& xs, const std::vector<float>& ys);
};

// Which glyph transform covers each of the first n characters of a text code (the first one
// listed wins); null where none does.
std::vector<const COFD_CGTransform*> OFD_TransformCover(const COFD_TextCode& code, size_t n);

// A quarter turn by the angle in degrees, taken as the remainder by 360 with the angle's
// sign: 0, 90, 180 or 270; the identity for any other angle, a negative one included.
CCA_Matrix OFD_QuarterTurn(int angle);

// Delta lists with the "g N value" repetition form. Parsing expands the runs; at most
// maxCount values are produced (a larger run is cut, and `truncated` set). Returns false on
// garbage, NaN or infinity, a missing or non-positive count.
bool OFD_ParseDeltaList(std::string_view text, size_t maxCount, std::vector<float>& out,
                        bool* truncated = nullptr);
// Writes runs of three or more equal values as "g N value", except a run that would end past
// maxCount: a parse with that bound would cut it, so its values are written one by one.
std::string OFD_FormatDeltaList(const std::vector<float>& values,
                                size_t maxCount = static_cast<size_t>(-1));

// The characters of one text code at their pen positions in the object's content space.
struct COFD_PlacedCode {
    const COFD_TextCode* code = nullptr;
    std::u32string chars;
    std::vector<float> xs, ys;  // as many as chars
};

// One drawn glyph, in the object's content space.
struct COFD_GlyphRecord {
    uint32_t charCode = 0;    // the character (UTF-32); its low 16 bits for BMP text
    uint32_t glyphIndex = 0;  // OFD_kGlyphFromTransform set: given by a CGTransform
    float x = 0;
    float y = 0;
    friend bool operator==(const COFD_GlyphRecord&, const COFD_GlyphRecord&) = default;
};
// The flag of a glyph index taken from a CGTransform rather than from the font's character
// map; mask it off before looking the glyph up.
inline constexpr uint32_t OFD_kGlyphFromTransform = 0x80000000u;
// The font's character map: the glyph of a character, 0 when the font has none.
using OFD_GlyphMapper = uint32_t (*)(void* context, char32_t ch);

class COFD_TextObject;
// From a glyph's em units (1.0 = one em, y up) to the text object's content space, the pen
// position left out: horizontal scale (1 for one that is not above 0), size and character
// direction.
CCA_Matrix OFD_GlyphShape(const COFD_TextObject& text);
// The same, moved to the glyph's pen position.
CCA_Matrix OFD_GlyphToContent(const COFD_TextObject& text, const COFD_GlyphRecord& glyph);

class COFD_TextObject : public COFD_PageObject {
public:
    COFD_TextObject(COFD_Document* document, bool runtime)
        : COFD_PageObject(OFD_PAGEOBJ_TEXT, document, runtime) {}
    COFD_TextObject(const COFD_TextObject& other) = default;
    static std::unique_ptr<COFD_TextObject> Create(COFD_Document* document, bool runtime) {
        return std::make_unique<COFD_TextObject>(document, runtime);
    }
    // Copies everything but the ID from src into dst.
    static void Copy(COFD_TextObject* dst, const COFD_TextObject* src);
    std::unique_ptr<COFD_PageObject> Clone() const override {
        return std::make_unique<COFD_TextObject>(*this);
    }
    const char* ElementName() const override { return "TextObject"; }

    uint32_t GetFontID() const { return font_; }
    void SetFontID(uint32_t id) {
        font_ = id;
        hasFont_ = true;
    }
    float GetSize() const { return size_; }
    void SetSize(float size) {
        size_ = size;
        hasSize_ = true;
    }
    bool IsStroke() const { return stroke_.value_or(false); }
    void SetStroke(bool v) { stroke_ = v; }
    bool IsFill() const { return fill_.value_or(true); }
    void SetFill(bool v) { fill_ = v; }
    float GetHScale() const { return seldom_ ? seldom_->hScale.value_or(1.0f) : 1.0f; }
    void SetHScale(float v) { Seldom().hScale = v; }
    int32_t GetReadDirection() const { return seldom_ ? seldom_->readDirection.value_or(0) : 0; }
    void SetReadDirection(int32_t v) { Seldom().readDirection = v; }
    int32_t GetCharDirection() const { return seldom_ ? seldom_->charDirection.value_or(0) : 0; }
    void SetCharDirection(int32_t v) { Seldom().charDirection = v; }
    int32_t GetWeight() const { return seldom_ ? seldom_->weight.value_or(400) : 400; }
    void SetWeight(int32_t v) { Seldom().weight = v; }
    bool IsItalic() const { return seldom_ && seldom_->italic.value_or(false); }
    void SetItalic(bool v) { Seldom().italic = v; }

    const std::vector<COFD_TextCode>& GetTextCodeArray() const { return codes_; }
    std::vector<COFD_TextCode>& GetTextCodeArray() { return codes_; }
    void SetTextCodeArray(std::vector<COFD_TextCode> codes) { codes_ = std::move(codes); }
    // All text codes' text, concatenated.
    CCA_WString GetText() const;
    // Where every character stands: each text code's characters with their pen positions.
    // This is the one placement the drawing, the glyph boxes, the text and the outlines of
    // the object share. A text code without X (Y) continues at the previous code's last
    // position; an empty code is left out.
    std::vector<COFD_PlacedCode> PlaceTextCodes() const;
    // The glyphs in drawing order. Each character gets the glyph the mapper gives and its
    // position from the text code; the characters a CGTransform covers get its glyphs
    // instead (a glyph past the covered characters takes the last one's position and
    // character). A text code without X (Y) continues at the previous code's last position.
    // A null mapper gives glyph 0 to every mapped character.
    std::vector<COFD_GlyphRecord> GetGlyphRecords(OFD_GlyphMapper mapper, void* context) const;
    // One record per character, in text order, at the placement's positions: the glyph of a
    // CGTransform that covers the character (flagged; the transform's last glyph for the
    // characters past its glyph list), else 0 for the font's character map.
    std::vector<COFD_GlyphRecord> GetCharRecords() const;

    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx, bool withID = true) override;

protected:
    bool LoadAttribute(const pugi::xml_attribute& attr, COFD_ContentContext& ctx) override;
    bool LoadChild(const pugi::xml_node& child, COFD_ContentContext& ctx) override;
    void FinishLoad(const pugi::xml_node& node, COFD_ContentContext& ctx) override;
    void WriteAttributes(pugi::xml_node node) const override;
    void WriteChildren(pugi::xml_node node) const override;

private:
    // The attributes most text leaves at their defaults, made when one is set.
    struct SeldomFields {
        std::optional<float> hScale;
        std::optional<int32_t> readDirection, charDirection, weight;
        std::optional<bool> italic;
    };
    SeldomFields& Seldom() {
        if (!seldom_) seldom_ = std::make_unique<SeldomFields>();
        return *seldom_;
    }

    uint32_t font_ = 0;
    float size_ = 0;
    bool hasFont_ = false, hasSize_ = false;
    std::optional<bool> stroke_, fill_;
    CA_ClonePtr<SeldomFields> seldom_;
    std::vector<COFD_TextCode> codes_;
    // While Load runs: the glyph transforms read, waiting for their text code.
    std::vector<COFD_CGTransform>* pending_ = nullptr;
};
