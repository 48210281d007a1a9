// Fonts: installed faces found by family name, fonts embedded in a package, and the glyph
// data both give to text (glyph indexes, metrics, outlines, names).
//
// Units. Metrics are integers in font units of 1000 per em, whatever the face's own
// units. Boxes are CCA_Rect values in that font space, where y grows upwards from the
// baseline; the rectangle is kept numerically ordered, so `top` holds the lowest y (the
// box's bottom edge as drawn, usually negative below the baseline) and `bottom` the highest.
// A blank or missing glyph has the all-zero box. Outlines are CCA_Path values in em units
// (1.0 = one em), y up, so that scaling by the font size gives the glyph in page units.
//
// Threads. A CCA_Font may be read from several threads at once; the face behind it is
// shared by every font made for the same file and caches what it measures (see
// ca_font_face.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_path.h"
#include "platform/base/ca_string.h"

class CCA_FontFace;

// Weights follow the usual 100..900 scale. Faces are chosen bold from 700 up; below that
// the regular face is used.
constexpr int kCA_FontWeightNormal = 400;
constexpr int kCA_FontWeightBold = 700;

// Bits of the LoadFont mode: which stand-ins the lookup may take when the family asked for
// is not installed. The library asks with kCA_FontModeDefault.
enum CA_FontLoadMode : int {
    kCA_FontModeExact = 0,     // only the named family itself
    kCA_FontModeAliases = 1,   // the alias table's faces for the name (SimSun -> AR PL UMing ...)
    kCA_FontModeFallback = 2,  // and, when nothing else fits, some installed face
    kCA_FontModeDefault = 3,
    // The name stands for a serif face: a stand-in is a serif face too (a Song face for a
    // Chinese name). Names that say so themselves do not need the bit.
    kCA_FontModeSerif = 4,
};

// The glyph data behind a document font. Glyph indexes are the face's own; an index the
// face does not have gives zeros, an empty box and no outline.
class ICA_Font {
public:
    virtual ~ICA_Font() = default;

    // The glyph for a Unicode code point; 0 when the face has none. A face without a
    // usable character map (subset fonts addressed only by the glyph lists of their
    // text) answers 0 for every code, and its glyphs are reached by index.
    virtual uint32_t GlyphIndexFromCharCode(uint32_t code) const = 0;
    // The text of one glyph record: the code point when there is one, else the code the
    // face's character map gives for the glyph; empty when neither is known.
    virtual CCA_WString GetGlyphText(uint32_t code, uint32_t glyph) const = 0;
    // The outline in em units, with synthetic emboldening when the weight is bold (700 and
    // up) and the face is not, and a 12-degree slant when italic is asked for and the face
    // is upright. Clears the path first; false (path empty) when the glyph cannot be
    // loaded. A blank glyph gives true and an empty path.
    virtual bool GetGlyphPath(uint32_t glyph, int weight, bool italic, CCA_Path& path) const = 0;

    virtual int32_t GetGlyphWidth(uint32_t glyph) const = 0;   // advance width
    virtual int32_t GetGlyphHeight(uint32_t glyph) const = 0;  // vertical advance
    virtual CCA_Rect GetGlyphBBox(uint32_t glyph) const = 0;
    virtual int32_t GetAscent() const = 0;   // above the baseline, positive
    virtual int32_t GetDescent() const = 0;  // below the baseline, negative
    virtual CCA_Rect GetFontBBox() const = 0;
};

class CCA_Font : public ICA_Font {
public:
    CCA_Font();
    ~CCA_Font() override;
    // Copies share the face.
    CCA_Font(const CCA_Font&);
    CCA_Font& operator=(const CCA_Font&);

    // Finds an installed face for a family name ("宋体", "SimSun", "Times New Roman", ...)
    // and loads it, replacing what the font held. The style name is a second name to try
    // when the family is not installed (callers often pass the family again, or nothing).
    // Weight and italic choose the face and are remembered for GetGlyphPath(glyph, path).
    // Returns false, leaving the font unloaded, only when nothing that the mode allows is
    // installed; IsSubstitute() tells whether another family stands in for the name.
    bool LoadFont(const CCA_WString& family, const CCA_WString& style, int mode, int weight,
                  bool italic);
    // A face of a font file held in memory (TrueType, OpenType with TrueType or CFF
    // outlines, bare CFF, or a collection with face_index choosing the face). The bytes
    // are copied. Broken or truncated data gives null and an error line naming the source.
    static std::unique_ptr<CCA_Font> CreateFromMemory(const uint8_t* data, size_t size,
                                                      int face_index = 0,
                                                      const char* source = nullptr);
    // The same, taking over the bytes instead of copying them.
    static std::unique_ptr<CCA_Font> CreateFromMemory(std::vector<uint8_t> bytes,
                                                      int face_index = 0,
                                                      const char* source = nullptr);
    // A face of a font file on disk, shared with every other font made for that file.
    static std::unique_ptr<CCA_Font> CreateFromFile(const std::string& path, int face_index = 0);

    bool IsLoaded() const { return face_ != nullptr; }
    bool IsSubstitute() const { return substitute_; }
    int GetRequestedWeight() const { return weight_; }
    bool IsRequestedItalic() const { return italic_; }

    // The face's full name in the given Windows language (2052 = Chinese, PRC), else its
    // English full name, else any full name it carries; empty when unloaded.
    CCA_WString GetFullName(uint16_t language_id = 2052) const;
    // The face's family name as the font reports it first (usually the English one).
    CCA_WString GetFamilyName() const;
    std::string GetFilePath() const;  // empty for a font made from memory
    int GetFaceIndex() const;
    int GetFaceCount() const;  // faces in the file (more than 1 for a collection)
    int GetGlyphCount() const;
    int GetFaceWeight() const;  // the face's own weight class
    bool IsFaceItalic() const;
    // False for a subset face whose codes are reached only through glyph lists.
    bool HasCharMap() const;

    // The outline with the weight and italic flag the font was loaded with.
    bool GetGlyphPath(uint32_t glyph, CCA_Path& path) const {
        return GetGlyphPath(glyph, weight_, italic_, path);
    }

    uint32_t GlyphIndexFromCharCode(uint32_t code) const override;
    CCA_WString GetGlyphText(uint32_t code, uint32_t glyph) const override;
    bool GetGlyphPath(uint32_t glyph, int weight, bool italic, CCA_Path& path) const override;
    int32_t GetGlyphWidth(uint32_t glyph) const override;
    int32_t GetGlyphHeight(uint32_t glyph) const override;
    CCA_Rect GetGlyphBBox(uint32_t glyph) const override;
    int32_t GetAscent() const override;
    int32_t GetDescent() const override;
    CCA_Rect GetFontBBox() const override;

    // The shared face, for code that keeps its own tables per face.
    const std::shared_ptr<const CCA_FontFace>& Face() const { return face_; }

private:
    std::shared_ptr<const CCA_FontFace> face_;
    int weight_ = kCA_FontWeightNormal;
    bool italic_ = false;
    bool substitute_ = false;
};
