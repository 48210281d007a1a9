// The page's text page: built over the model page's characters on first use and again when
// asked to.
#include "src/model/page.h"
#include "platform/utility/qv_json.h"
#include "src/process/process_state.h"
#include "src/textpage/ofd_text_page.h"

namespace quire {

IG_TextPage* OFDPage::_TextPage(QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDPage::_TextPage");
    std::lock_guard<std::mutex> lock(textPageLock_);
    if (!loaded_) return nullptr;
    const bool analysisGiven =
        options && (options->HasKey("IsMerge") || options->HasKey("IsRightToLeft") ||
                    options->HasKey("ForceCharDirection"));
    TextpageParseParam param;
    if (analysisGiven) {
        param.IsMerge = options->GetBool("IsMerge", false) ? 1 : 0;
        param.IsRightToLeft = options->GetBool("IsRightToLeft", false) ? 1 : 0;
        param.ForceCharDirection = options->GetInt("ForceCharDirection", 0);
    }
    const bool rebuild = !textPage_ || (options && options->GetBool("ForceReparse", false));
    if (!rebuild) {
        if (analysisGiven) textPage_->Parse(&param);
        return textPage_.get();
    }
    // The model page reads its content on first use; the layer wrappers are not needed.
    textPage_.reset(CreateOFDTextPage(page_.get(), analysisGiven ? &param : nullptr));
    return textPage_.get();
}

}  // namespace quire
