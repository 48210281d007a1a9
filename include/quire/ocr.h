// What a host's text recognition hands the library: results behind IG_OCRResult, laid over a
// page by IG_Page::InsertOCRResult or made into pages by IG_Document::InsertPageFromImage.
#pragma once
#pragma GCC visibility push(default)

#include "platform/api/ig_ocr_result.h"
#include "platform/api/ig_types.h"

namespace quire {

// A new text page of the result's lines, in its pixels: one character record per character
// of every line, with its box and colour, the font name it reports, and its line's bold and
// italic. What an IG_OCRResult's ToTextPage(0) returns; the caller owns it (the library
// deletes the text pages it is handed). Null for a null result.
IG_TextPage* CreateOCRTextPage(IG_OCRResult* result);

}  // namespace quire

#pragma GCC visibility pop
