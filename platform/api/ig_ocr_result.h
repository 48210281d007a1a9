// A text recognition result as a host hands it to the library: lines of recognised text over
// an image, each with its box, colour, angle, style and font, and per character a box, a
// colour and a font name. Boxes are pixels of the recognised image (left, top, right,
// bottom); colours hold red in the lowest byte, then green, then blue. The result and its
// lines belong to the host.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/api/ig_types.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"

class IG_OCRLine {
public:
    virtual ~IG_OCRLine() = default;

    // Character i of the text is character i of the line.
    virtual void Text(CCA_WString& text) const = 0;
    // 0 for an empty line.
    virtual int CharCount() const = 0;
    virtual void Rect(CCA_Rect& rect) const = 0;
    virtual uint32_t Color() const = 0;
    // Degrees.
    virtual float Angle() const = 0;
    virtual bool IsBold() const = 0;
    virtual bool IsItalic() const = 0;
    virtual void FontName(CCA_WString& name) const = 0;
    virtual CCA_Rect CharRect(int index) const = 0;
    virtual uint32_t CharColor(int index) const = 0;
    virtual void CharFontName(int index, CCA_WString& name) const = 0;
    virtual void SetCharFontName(int index, const CCA_WString& name) = 0;
};

class IG_OCRResult {
public:
    virtual ~IG_OCRResult() = default;

    virtual int LineCount() const = 0;
    // Null for an index out of range; the line stays the result's.
    virtual IG_OCRLine* Line(int index) = 0;
    // A new text page holding the whole result in the same pixel space, owned by the caller;
    // null when none can be made. flags: 0.
    virtual IG_TextPage* ToTextPage(int flags) = 0;
};

#pragma GCC visibility pop
