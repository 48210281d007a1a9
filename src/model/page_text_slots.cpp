// Text selection, editing and text pages of a page.
// Selection and editing are not built yet: those slots log that and return their empty
// result.
#include "src/model/page.h"

#include "platform/api/ig_not_implemented.h"
#include "platform/utility/qv_json.h"
#include "src/process/guarded_call.h"
#include "src/process/process_state.h"
#include "src/textpage/ofd_text_page.h"

namespace quire {

// The output array is left as the caller passed it, not cleared, so old entries in it are no
// result.
void OFDPage::SelectTextObjectIDs(const CCA_GRect&, CCA_ArrayTemplate<unsigned int>&) {
    IG_NotImplemented("quire::OFDPage::SelectTextObjectIDs");
}

// The paragraph data is not written to; false is the sign that nothing was added.
bool OFDPage::AddText(const CCA_GRect&, const CCA_ObjArrayTemplate<G_TextUnit>&,
                      CC_TextParagraphData&, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::AddText");
    return false;
}

void OFDPage::ParagraphFromPoint(const CCA_GPoint&, CC_TextParagraphData&) {
    IG_NotImplemented("quire::OFDPage::ParagraphFromPoint");
}

bool OFDPage::EditParagraphText(const CCA_GRect&, CC_TextParagraphData&,
                                QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::EditParagraphText");
    return false;
}

// Null is the answer for any point, so a caller has to test the pointer before using it.
IG_TextEdit* OFDPage::CreateTextEdit(const CCA_GPoint&) {
    IG_NotImplemented("quire::OFDPage::CreateTextEdit");
    return nullptr;
}

IG_TextEdit* OFDPage::CreateTextEdit(const CCA_GRect&) {
    IG_NotImplemented("quire::OFDPage::CreateTextEdit");
    return nullptr;
}

// With no return value, the log entry is the one sign that no text was replaced.
void OFDPage::ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>&, bool, const CCA_WString&) {
    IG_NotImplemented("quire::OFDPage::ReplaceAreaText");
}

IG_TextPage* OFDPage::_TextPage(QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDPage::_TextPage");
    // The typed null gives the fallback the same type as the lambda's result. The lock is taken
    // inside TextPageOf, so an exception releases it on the way out.
    return GuardedCall(nullptr, "quire::OFDPage::_TextPage", QVError::kLoadFailed,
                       static_cast<IG_TextPage*>(nullptr),
                       [&] { return TextPageOf(std::move(options)); });
}

IG_TextPage* OFDPage::TextPageOf(QVSharedPtr<const QVJson> options) {
    // Held over the load check, the build and the reparse, so two threads cannot both build the
    // text page. The mutex is not recursive: code run under it must not call back into _TextPage.
    std::lock_guard<std::mutex> lock(textPageLock_);
    if (!loaded_) return nullptr;
    // One key is enough to count as given, and the others take their defaults: IsMerge set to true
    // alone yields 1, 0 and 0.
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
        // Parses again in place, so pointers returned earlier stay valid. Without analysis keys
        // the existing result is returned as it stands.
        if (analysisGiven) textPage_->Parse(&param);
        return textPage_.get();
    }
    // The model page reads its content on first use; the layer wrappers are not needed.
    textPage_.reset(CreateOFDTextPage(page_.get(), analysisGiven ? &param : nullptr));
    // The page keeps ownership. A later call with ForceReparse replaces the text page and leaves
    // this pointer dangling.
    return textPage_.get();
}

}  // namespace quire
