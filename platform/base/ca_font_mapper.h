// The font mapper: the process's default font, which measures and draws the characters a
// document's own font lacks. It is a regular face with Chinese coverage (the last-resort
// face of CCA_FontFinder), loaded once.
#pragma once

#include "platform/base/ca_font.h"

class CCA_FontMapper {
public:
    // The process's mapper.
    static CCA_FontMapper& Get();

    // The default font; null only when no scalable font is installed. The font belongs to
    // the mapper and lives as long as the process; it may be read from any thread.
    const CCA_Font* GetDefaultFont();
    // The font to measure a code the named font lacks. Today the default font, which
    // covers Chinese and Latin text.
    const CCA_Font* GetFallbackFont() { return GetDefaultFont(); }

private:
    CCA_FontMapper() = default;
};
