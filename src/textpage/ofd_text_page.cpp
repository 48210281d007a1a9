#include "src/textpage/ofd_text_page.h"
#include "src/process/guarded_call.h"

#include "src/textpage/ofd_character_provider.h"
#include "src/textpage/tp_page.h"

namespace quire {

IG_TextPage* CreateOFDTextPage(COFD_Page* page, const TextpageParseParam* param) {
    if (!page) return nullptr;
    // The page's text is what grows with what a file holds: a page that runs out of memory
    // has no text page, and the caller goes on with the next.
    return GuardedCall(nullptr, "quire::CreateOFDTextPage", QVError::kLoadFailed,
                       static_cast<IG_TextPage*>(nullptr), [&] {
                           std::unique_ptr<CPB_TextPage> textPage;
                           {
                               ofdtextpage::OFDCharacterProvider provider(page);
                               textPage = std::make_unique<CPB_TextPage>(
                                   provider.TakeChars(), provider.TakePaths(),
                                   provider.GetPageWidth(), provider.GetPageHeight());
                           }
                           textPage->Parse(param);
                           return static_cast<IG_TextPage*>(textPage.release());
                       });
}

}  // namespace quire
