// The page call-back of a document's searcher: a private text page per page, taken so that
// the pages the host holds are left as they are.
#include <memory>
#include <optional>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/base/ca_log.h"
#include "quire/search.h"
#include "src/model/page.h"
#include "src/process/process_state.h"
#include "src/textpage/ofd_text_page.h"
#include "src/textpage/text_searcher.h"

namespace quire {
namespace {

class DocumentPages final : public IG_SearchCallBack {
public:
    DocumentPages(IQVApiContext* context, IG_Document* document,
                  const QVSharedPtr<const QVJson>& options)
        : context_(context), document_(document) {
        if (options && (options->HasKey("IsMerge") || options->HasKey("IsRightToLeft") ||
                        options->HasKey("ForceCharDirection"))) {
            param_.emplace();
            param_->IsMerge = options->GetBool("IsMerge", false) ? 1 : 0;
            param_->IsRightToLeft = options->GetBool("IsRightToLeft", false) ? 1 : 0;
            param_->ForceCharDirection = options->GetInt("ForceCharDirection", 0);
        }
    }

    IG_TextPage* GetTextPage(int pageIndex) override {
        if (pageIndex < 0 || pageIndex >= document_->PageCount()) return nullptr;
        // A page the host holds is the host's: it is never closed here.
        const bool held = document_->CachedPage(pageIndex) != nullptr;
        auto* page = static_cast<OFDPage*>(document_->LoadPage(pageIndex));
        std::unique_ptr<IG_TextPage> text;
        if (page && page->LoadSuccessed()) {
            const TextpageParseParam* param = param_ ? &*param_ : nullptr;
            if (held) {
                if (IG_TextPage* own = page->TextPage(page->TextPageParseParam()))
                    text.reset(own->CloneAndParse(param));
                else
                    CA_LogError("TextSearch page %d has no text page", pageIndex);
            } else {
                // A page loaded for the search alone needs no text page of its own.
                text.reset(CreateOFDTextPage(page->GetOFDPage(), param));
            }
        }
        if (!held) document_->ClosePage(pageIndex);
        // The search goes on over the other pages; the host learns which one it missed.
        if (!text && context_)
            context_->ReportErrorF(QVError::kLoadFailed, "TextSearch: page %d cannot be loaded",
                                   pageIndex + 1);
        pages_.push_back(std::move(text));
        return pages_.back().get();
    }

    void ReleaseTextPages(int) override { pages_.clear(); }

private:
    IQVApiContext* context_;
    IG_Document* document_;
    // Only when the options name a parse parameter: otherwise each page's own.
    std::optional<TextpageParseParam> param_;
    std::vector<std::unique_ptr<IG_TextPage>> pages_;
};

}  // namespace

IG_TextSearcher* CreateTextSearcher(IQVApiContext* context, IG_Document* document,
                                    const IG_TextSearcher::SearchConfig* config,
                                    QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::CreateTextSearcher");
    if (!document) {
        if (context)
            context->ReportError(QVError::kNullHandleOrStreamLoad,
                                 "CreateTextSearcher: no document");
        return nullptr;
    }
    IG_TextSearcher::SearchConfig none;
    none.context = false;
    return new CPB_TextSearcher(document->PageCount(),
                                std::make_unique<DocumentPages>(context, document, options),
                                config ? config : &none);
}

}  // namespace quire
