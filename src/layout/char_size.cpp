#include "src/layout/char_size.h"

namespace quire {

CCA_GRect LayoutGlyphBox(const LayoutChar& ch, const CCA_GPoint& origin) {
    const float scale = ch.fontSize / 1000.0f;
    const float dx = ch.x + origin.x;
    const float dy = ch.y + origin.y;
    // Font units grow upwards, the page grows downwards.
    CCA_GRect box(ch.glyphBox[0] * scale + dx, -ch.fontBox[1] * scale + dy,
                  ch.glyphBox[2] * scale + dx, -ch.fontBox[3] * scale + dy);
    box.Normalize();
    return box;
}

}  // namespace quire
