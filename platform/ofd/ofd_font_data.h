// The glyph data behind the fonts of a document: a font resource's embedded file when it
// has one that reads as a font, else the installed face for its names, weight and slant.
// Each font is loaded once per document and kept while the document lives.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/ca_font.h"

class COFD_Document;

class COFD_FontData {
public:
    explicit COFD_FontData(COFD_Document* document) : document_(document) {}
    COFD_FontData(const COFD_FontData&) = delete;
    COFD_FontData& operator=(const COFD_FontData&) = delete;

    // Null when the ID names no font resource, or when neither its file nor any installed
    // face can be loaded. The font lives as long as the document.
    const CCA_Font* GetFont(uint32_t fontID);

private:
    std::unique_ptr<CCA_Font> Load(uint32_t fontID) const;

    COFD_Document* document_;
    std::mutex lock_;
    std::unordered_map<uint32_t, std::unique_ptr<CCA_Font>> fonts_;  // null: failed before
};
