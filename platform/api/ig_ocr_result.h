// A text recognition result as the library takes it from its host: lines of characters in
// pixels of the recognised image, each character with its box, colour and font.
//
// Colours carry red in the lowest byte, green in the next and blue in the third. Rectangles
// are left, top, right, bottom in pixels, y growing downwards.
#pragma once

#include <cstdint>

#include "platform/api/ig_types.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"

class IG_OCRLine {
public:
    virtual ~IG_OCRLine() = default;
    // Character i of the text is character i of the line.
    virtual void Text(CCA_WString& out) const = 0;
    virtual int CharCount() const = 0;
    virtual void Rect(CCA_Rect& out) const = 0;
    virtual uint32_t Color() const = 0;
    // Degrees the line is turned by: 0 for horizontal text, 90, 180 or 270 for turned lines.
    virtual float Angle() const = 0;
    virtual bool IsBold() const = 0;
    virtual bool IsItalic() const = 0;
    virtual void FontName(CCA_WString& out) const = 0;
    // An index outside 0..CharCount()-1 gives an empty box, 0 or an empty name.
    virtual CCA_Rect CharRect(int index) const = 0;
    virtual uint32_t CharColor(int index) const = 0;
    virtual void CharFontName(int index, CCA_WString& out) const = 0;
    virtual void SetCharFontName(int index, const CCA_WString& name) = 0;
};

class IG_OCRResult {
public:
    virtual ~IG_OCRResult() = default;
    virtual int LineCount() const = 0;
    // Null outside 0..LineCount()-1; the result keeps the line.
    virtual IG_OCRLine* Line(int index) = 0;
    // A new text page of the whole result, in its pixels, owned by the caller; null when it
    // cannot be made. flags is reserved (pass 0).
    virtual IG_TextPage* ToTextPage(int flags) = 0;
};
