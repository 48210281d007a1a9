/*
 * Wraps a searcher and forwards each call to it. The calls that configure, start, step, run or end
 * a search go through GuardedCall with no context and false as the result on failure; the page
 * index, result list and task monitor calls are passed straight on. GuardTextSearcher takes over
 * the real searcher and gives the caller the wrapper as a raw pointer to own.
 */
#include "src/textpage/guarded_text_searcher.h"

#include "src/process/guarded_call.h"

namespace quire {
namespace {

constexpr QVErrorCode kFailed = QVError::kLoadFailed;

class GuardedTextSearcher final : public IG_TextSearcher {
public:
    explicit GuardedTextSearcher(std::unique_ptr<IG_TextSearcher> searcher)
        : searcher_(std::move(searcher)) {}

    void SetSearchConfig(SearchConfig config) override {
        // The wrapped call returns nothing, so the lambda returns true to match the type of the
        // false fallback. The outcome is dropped: a host cannot tell from this call, BeginFind or
        // End that it failed.
        GuardedCall(nullptr, "TextSearch::SetSearchConfig", kFailed, false, [&] {
            searcher_->SetSearchConfig(std::move(config));
            return true;
        });
    }
    void BeginFind(const char16_t* key, int startPage, int endPage,
                   const SearchConfig* config) override {
        GuardedCall(nullptr, "TextSearch::BeginFind", kFailed, false, [&] {
            searcher_->BeginFind(key, startPage, endPage, config);
            return true;
        });
    }
    void SetFindCurrentPage(int pageIndex) override { searcher_->SetFindCurrentPage(pageIndex); }
    int GetFindCurrentPage() override { return searcher_->GetFindCurrentPage(); }
    bool Next(SearchResult* out) override {
        // False is also what the searcher itself may return, so a host cannot tell a failed step
        // from that answer.
        return GuardedCall(nullptr, "TextSearch::Next", kFailed, false,
                           [&] { return searcher_->Next(out); });
    }
    bool Prev(SearchResult* out) override {
        return GuardedCall(nullptr, "TextSearch::Prev", kFailed, false,
                           [&] { return searcher_->Prev(out); });
    }
    void End() override {
        GuardedCall(nullptr, "TextSearch::End", kFailed, false, [&] {
            searcher_->End();
            return true;
        });
    }
    bool SearchInDoc(const char16_t* key, int startPage, int endPage,
                     const SearchConfig* config) override {
        return GuardedCall(nullptr, "TextSearch::SearchInDoc", kFailed, false,
                           [&] { return searcher_->SearchInDoc(key, startPage, endPage, config); });
    }
    bool RegularSearchInDoc(const char16_t* pattern, int startPage, int endPage,
                            const SearchConfig* config) override {
        return GuardedCall(nullptr, "TextSearch::RegularSearchInDoc", kFailed, false, [&] {
            return searcher_->RegularSearchInDoc(pattern, startPage, endPage, config);
        });
    }
    const std::vector<SearchResult>* GetSearchResults() override {
        // Hands on the searcher's own pointer; no copy is made here.
        return searcher_->GetSearchResults();
    }
    void SetTaskMonitor(IG_TPTaskMonitor* monitor) override { searcher_->SetTaskMonitor(monitor); }

private:
    // Sole owner: deleting the wrapper deletes the searcher. No method tests it for null, which is
    // why GuardTextSearcher must turn a null searcher away.
    std::unique_ptr<IG_TextSearcher> searcher_;
};

}  // namespace

IG_TextSearcher* GuardTextSearcher(std::unique_ptr<IG_TextSearcher> searcher) {
    if (!searcher) return nullptr;
    return new GuardedTextSearcher(std::move(searcher));
}

}  // namespace quire
