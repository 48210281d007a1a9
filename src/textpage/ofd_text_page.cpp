#include "src/textpage/ofd_text_page.h"

#include "src/textpage/ofd_character_provider.h"
#include "src/textpage/tp_page.h"

namespace quire {

IG_TextPage* CreateOFDTextPage(COFD_Page* page, const TextpageParseParam* param) {
    if (!page) return nullptr;
    IG_TextPage* textPage = nullptr;
    {
        ofdtextpage::OFDCharacterProvider provider(page);
        textPage = new CPB_TextPage(provider.TakeChars(), provider.TakePaths(),
                                    provider.GetPageWidth(), provider.GetPageHeight());
    }
    textPage->Parse(param);
    return textPage;
}

}  // namespace quire
