// The page call-back of a document's searcher: a private text page per page, taken so that
// the pages the host holds are left as they are.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "quire/search.h"
#include "src/model/page.h"
#include "src/process/guarded_call.h"
#include "src/process/process_state.h"
#include "src/textpage/guarded_text_searcher.h"
#include "src/textpage/ofd_text_page.h"
#include "src/textpage/page_read_alone.h"
#include "src/textpage/parallel_text_pages.h"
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

    void ReadAhead(int first, int last) override {
        ahead_.reset();
        if (last < first) return;
        DropKeptIfChanged();
        std::set<int> skip;
        for (auto it = kept_.lower_bound(first); it != kept_.end() && it->first <= last; ++it)
            skip.insert(it->first);
        ahead_ = ParallelTextPages::Start(document_, param_ ? &*param_ : nullptr, first, last,
                                          nullptr, std::move(skip));
    }

    IG_TextPage* GetTextPage(int pageIndex) override {
        if (pageIndex < 0 || pageIndex >= document_->PageCount()) return nullptr;
        // A page the host holds is the host's: it is never closed here.
        const bool held = document_->CachedPage(pageIndex) != nullptr;
        if (!held && ahead_ && ahead_->Covers(pageIndex)) {
            if (ParallelTextPages::Built built = ahead_->Take(pageIndex); built.page)
                return Hand(pageIndex, std::move(built.page), true);
        }
        std::optional<PageReadAlone> alone;
        if (!held) alone.emplace(document_, pageIndex);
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
        alone.reset();
        // The search goes on over the other pages; the host learns which one it missed.
        if (!text && context_)
            context_->ReportErrorF(QVError::kLoadFailed, "TextSearch: page %d cannot be loaded",
                                   pageIndex + 1);
        return Hand(pageIndex, std::move(text), !held);
    }

    // A page the host holds is searched as the host has it now, never from what was kept.
    std::shared_ptr<const SearchPageText> KeptPageText(int pageIndex) override {
        DropKeptIfChanged();
        auto kept = kept_.find(pageIndex);
        if (kept == kept_.end() || document_->CachedPage(pageIndex) != nullptr) return nullptr;
        return kept->second;
    }

    // The searchable text of a page read from the file is kept for the next key while the
    // document is unchanged and the setting allows.
    void KeepPageText(int pageIndex, std::shared_ptr<const SearchPageText> text) override {
        DropKeptIfChanged();
        const auto handed = std::find_if(pages_.begin(), pages_.end(),
                                         [&](const Handed& h) { return h.index == pageIndex; });
        if (!text || handed == pages_.end() || !handed->keepable || kept_.count(pageIndex) ||
            document_->IsModified() ||
            keptBytes_ + text->bytes > CA_GetLimit(CA_Limit::KeptTextPageBytes))
            return;
        keptBytes_ += text->bytes;
        kept_.emplace(pageIndex, std::move(text));
    }

    // The pages handed out go at once; the call-back's end frees what was kept too.
    void ReleaseTextPages(int pageIndex) override {
        pages_.clear();
        if (pageIndex == -100) {
            ahead_.reset();
            kept_.clear();
            keptBytes_ = 0;
        }
    }

private:
    IQVApiContext* context_;
    IG_Document* document_;
    // Only when the options name a parse parameter: otherwise each page's own.
    std::optional<TextpageParseParam> param_;
    struct Handed {
        int index = -1;
        std::unique_ptr<IG_TextPage> page;
        bool keepable = false;  // made from the file, not from a page the host holds
    };

    IG_TextPage* Hand(int index, std::unique_ptr<IG_TextPage> page, bool keepable) {
        Handed handed;
        handed.index = index;
        handed.keepable = keepable && page;
        handed.page = std::move(page);
        pages_.push_back(std::move(handed));
        return pages_.back().page.get();
    }

    // A change of the document may have changed any page's text.
    void DropKeptIfChanged() {
        if (kept_.empty() || !document_->IsModified()) return;
        kept_.clear();
        keptBytes_ = 0;
    }

    std::vector<Handed> pages_;
    std::map<int, std::shared_ptr<const SearchPageText>> kept_;
    uint64_t keptBytes_ = 0;
    // Pages built ahead during a whole search; destroyed before the pages it read from.
    std::unique_ptr<ParallelTextPages> ahead_;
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
    return GuardedCall(
        context, "quire::CreateTextSearcher", QVError::kLoadFailed,
        static_cast<IG_TextSearcher*>(nullptr), [&] {
            return GuardTextSearcher(std::make_unique<CPB_TextSearcher>(
                document->PageCount(), std::make_unique<DocumentPages>(context, document, options),
                config ? config : &none));
        });
}

}  // namespace quire
