/*
 * Ties a font request to a face and answers questions about glyphs and metrics from it. LoadFont
 * asks CCA_FontFinder for a file and CCA_FontCache for the opened face; the two Create functions
 * go to the cache directly. The getters then forward to face_ and return zero or empty values
 * while there is none, so a font that failed to load can still be queried. Bold and slant that the
 * face lacks are added in GetGlyphPath alone.
 */
#include "platform/base/ca_font.h"

#include <algorithm>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_font_cache.h"
#include "platform/base/ca_font_face.h"
#include "platform/base/ca_font_finder.h"
#include "platform/base/ca_log.h"

namespace {

// tan(12 degrees): the slant of synthetic italics.
constexpr float kItalicShear = 0.2126f;
// Synthetic bold grows the outline by 1/24 em for each 300 weight steps over the face's
// own weight, at most twice that.
float EmboldenEms(int wanted, int face_weight) {
    // A face of weight 600 or more counts as bold already and is left alone. For a face of 400, a
    // wanted 900 gives 500 / 300 = 1.67 steps, about 0.069 em.
    if (wanted < kCA_FontWeightBold || face_weight >= 600) return 0;
    const float steps = std::clamp((wanted - face_weight) / 300.0f, 0.0f, 2.0f);
    return steps / 24.0f;
}

}  // namespace

CCA_Font::CCA_Font() = default;
CCA_Font::~CCA_Font() = default;
// Copying goes member by member, so the copy refers to the same face.
CCA_Font::CCA_Font(const CCA_Font&) = default;
CCA_Font& CCA_Font::operator=(const CCA_Font&) = default;

bool CCA_Font::LoadFont(const CCA_WString& family, const CCA_WString& style, int mode, int weight,
                        bool italic) {
    // The old face goes first: a failed load leaves the font without one, not with its previous
    // face.
    face_.reset();
    substitute_ = false;
    weight_ = weight;
    italic_ = italic;
    const std::string name = family.ToUTF8().str();
    const std::string second = style.ToUTF8().str();

    std::optional<CA_FontFileRef> ref;
    // style serves as a second family name here. Both names are tried for an exact match before
    // mode may loosen the search for the first, so an exact second name wins over a substitute.
    if (!second.empty() && second != name) {
        ref = CCA_FontFinder::Find(name, weight, italic, kCA_FontModeExact);
        if (!ref) ref = CCA_FontFinder::Find(second, weight, italic, kCA_FontModeExact);
    }
    if (!ref) ref = CCA_FontFinder::Find(name, weight, italic, mode);
    if (ref) face_ = CCA_FontCache::Get().GetFileFace(ref->path, ref->index);
    // A listed file that does not open (damaged since fontconfig indexed it) leaves the
    // last-resort face to stand in.
    if (!face_ && (mode & kCA_FontModeFallback)) {
        ref = CCA_FontFinder::FindDefault();
        if (ref) {
            ref->substitute = true;
            face_ = CCA_FontCache::Get().GetFileFace(ref->path, ref->index);
        }
    }
    // True for the last-resort face and for whatever the finder itself marked as a substitute.
    substitute_ = face_ && ref && ref->substitute;
    return face_ != nullptr;
}

std::unique_ptr<CCA_Font> CCA_Font::CreateFromMemory(const uint8_t* data, size_t size,
                                                     int face_index, const char* source) {
    // Turns null data into an empty range, which the overload below logs and refuses.
    if (!data) size = 0;
    return CreateFromMemory(std::vector<uint8_t>(data, data + size), face_index, source);
}

std::unique_ptr<CCA_Font> CCA_Font::CreateFromMemory(std::vector<uint8_t> bytes, int face_index,
                                                     const char* source) {
    const std::string what = source && *source ? source : "embedded font";
    if (bytes.empty()) {
        CA_LogError("Font %s: no font data", what.c_str());
        return nullptr;
    }
    auto face = CCA_FontCache::Get().GetMemoryFace(std::move(bytes), face_index, what);
    if (!face) return nullptr;
    auto font = std::make_unique<CCA_Font>();
    font->face_ = std::move(face);
    return font;
}

std::unique_ptr<CCA_Font> CCA_Font::CreateFromFile(const std::string& path, int face_index) {
    auto face = CCA_FontCache::Get().GetFileFace(path, face_index);
    if (!face) return nullptr;
    auto font = std::make_unique<CCA_Font>();
    font->face_ = std::move(face);
    return font;
}

CCA_WString CCA_Font::GetFullName(uint16_t language_id) const {
    return face_ ? face_->FullName(language_id) : CCA_WString();
}
CCA_WString CCA_Font::GetFamilyName() const {
    return face_ ? face_->FamilyName() : CCA_WString();
}
std::string CCA_Font::GetFilePath() const {
    return face_ ? face_->FilePath() : std::string();
}
int CCA_Font::GetFaceIndex() const {
    return face_ ? face_->FaceIndex() : 0;
}
int CCA_Font::GetFaceCount() const {
    return face_ ? face_->FaceCount() : 0;
}
int CCA_Font::GetGlyphCount() const {
    return face_ ? static_cast<int>(face_->GlyphCount()) : 0;
}
int CCA_Font::GetFaceWeight() const {
    return face_ ? face_->Weight() : 0;
}
bool CCA_Font::IsFaceItalic() const {
    return face_ && face_->Italic();
}
bool CCA_Font::HasCharMap() const {
    return face_ && face_->CharMap() != CCA_FontFace::CharMapKind::kNone;
}

uint32_t CCA_Font::GlyphIndexFromCharCode(uint32_t code) const {
    return face_ ? face_->GlyphIndex(code) : 0;
}

CCA_WString CCA_Font::GetGlyphText(uint32_t code, uint32_t glyph) const {
    // Code 0 means the character is unknown, so the face is asked which code leads to this glyph.
    if (code == 0 && face_) code = face_->CodeOfGlyph(glyph);
    const char32_t c = code;
    std::u16string text;
    // A surrogate or a value above U+10FFFF fails the conversion and gives an empty text.
    if (code == 0 || !CA_UTF32ToUTF16(std::u32string_view(&c, 1), text)) return CCA_WString();
    return CCA_WString(std::move(text));
}

bool CCA_Font::GetGlyphPath(uint32_t glyph, int weight, bool italic, CCA_Path& path) const {
    path.Clear();
    if (!face_) return false;
    // Weight and slant come from the arguments, not from what LoadFont stored.
    if (!face_->Outline(glyph, EmboldenEms(weight, face_->Weight()), path)) return false;
    // Shears about the baseline: a point at y = 1000 moves right by 212.6, one at y = 0 stays, and
    // descenders move left. A face that is italic itself is not slanted twice.
    if (italic && !face_->Italic()) {
        for (CA_PathPoint& p : path.Points())
            p.x += kItalicShear * p.y;
    }
    return true;
}

int32_t CCA_Font::GetGlyphWidth(uint32_t glyph) const {
    const CA_GlyphMetrics* m = face_ ? face_->Metrics(glyph) : nullptr;
    // This is the advance to the next glyph, not the width of the drawn shape, which GetGlyphBBox
    // gives.
    return m ? m->advance : 0;
}

int32_t CCA_Font::GetGlyphHeight(uint32_t glyph) const {
    const CA_GlyphMetrics* m = face_ ? face_->Metrics(glyph) : nullptr;
    return m ? m->vertical_advance : 0;
}

CCA_Rect CCA_Font::GetGlyphBBox(uint32_t glyph) const {
    const CA_GlyphMetrics* m = face_ ? face_->Metrics(glyph) : nullptr;
    return m ? m->bbox : CCA_Rect();
}

int32_t CCA_Font::GetAscent() const {
    return face_ ? face_->Ascent() : 0;
}
int32_t CCA_Font::GetDescent() const {
    return face_ ? face_->Descent() : 0;
}
CCA_Rect CCA_Font::GetFontBBox() const {
    return face_ ? face_->BBox() : CCA_Rect();
}
