/*
 * Looks up the finder's default face on the first request and hands out that one font from then
 * on.
 */
#include "platform/base/ca_font_mapper.h"

#include "platform/base/ca_font_finder.h"

CCA_FontMapper& CCA_FontMapper::Get() {
    static CCA_FontMapper* mapper = new CCA_FontMapper();
    return *mapper;
}

const CCA_Font* CCA_FontMapper::GetDefaultFont() {
    // Never destroyed, like the face cache it draws on.
    static const CCA_Font* font = []() -> const CCA_Font* {
        auto ref = CCA_FontFinder::FindDefault();
        // A failed search is kept too: later calls return null without searching again.
        if (!ref) return nullptr;
        return CCA_Font::CreateFromFile(ref->path, ref->index).release();
    }();
    return font;
}
