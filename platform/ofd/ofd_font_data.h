// The glyph data behind the fonts of a document: a font resource's embedded file when it
// has one that reads as a font, the installed face for its names, weight, slant and kind
// (serif or not), and the process's default face for what neither has. Each font is loaded
// once per document and kept while the document lives. Drawing, glyph boxes and outlines all
// choose their faces here, so that what is measured is what is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/ca_font.h"

class COFD_Document;
class COFD_TextObject;
struct COFD_GlyphRecord;

// The face and glyph index that draw one glyph; a null font draws nothing.
struct COFD_FaceGlyph {
    const CCA_Font* font = nullptr;
    uint32_t glyph = 0;
};

// The faces one font resource's text is drawn with.
class COFD_TextFaces {
public:
    // The package's font file; null when the resource has none that loads.
    const CCA_Font* Embedded() const { return embedded_.get(); }
    // The installed face of the resource's names, or a stand-in of the same kind; null only
    // when no scalable font is installed.
    const CCA_Font* Installed() const { return installed_.get(); }
    // The resource's Bold and Italic attributes, as a weight and a flag.
    int Weight() const { return weight_; }
    bool Italic() const { return italic_; }

    // The face and glyph that draw a glyph record. A glyph of a glyph list is the embedded
    // file's; without that file, the stand-in numbers its glyphs its own way, so the
    // character is mapped instead. A character is drawn by the embedded face when its
    // character map has it, else by the installed face, else by the default face (glyph 0
    // when no face has it).
    COFD_FaceGlyph Choose(const COFD_GlyphRecord& glyph) const;

private:
    friend class COFD_FontData;
    std::unique_ptr<CCA_Font> embedded_;
    std::unique_ptr<CCA_Font> installed_;
    int weight_ = kCA_FontWeightNormal;
    bool italic_ = false;
};

class COFD_FontData {
public:
    explicit COFD_FontData(COFD_Document* document) : document_(document) {}
    COFD_FontData(const COFD_FontData&) = delete;
    COFD_FontData& operator=(const COFD_FontData&) = delete;

    // Null when the ID names no font resource. The faces live as long as the document.
    const COFD_TextFaces* GetFaces(uint32_t fontID);

private:
    std::unique_ptr<COFD_TextFaces> Load(uint32_t fontID) const;

    COFD_Document* document_;
    std::mutex lock_;
    std::unordered_map<uint32_t, std::unique_ptr<COFD_TextFaces>> faces_;  // null: no font
};

// The faces of the text object's font; null when its document has no such font resource.
const COFD_TextFaces* OFD_TextFacesOf(const COFD_TextObject& text);
// The face and glyph of a glyph record in those faces; without faces, the default face's
// glyph for the character.
COFD_FaceGlyph OFD_ChooseFace(const COFD_TextFaces* faces, const COFD_GlyphRecord& glyph);
