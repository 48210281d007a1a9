// Text pages of a document built ahead of their reader on worker threads, handed out in page
// order. Each worker reads the document through a package and document of its own, since the
// model reads its parts lazily and is not shared between threads; but what grows with the page
// count is held once: the packages share the document's open archive and its directory, and
// the workers' documents hold no page list. The pages come out as a page loaded from that
// archive alone would give them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "src/textpage/ig_text_page.h"

class COFD_Archive;
class COFD_Document;
class IG_Document;

namespace quire {

class ParallelTextPages {
public:
    // What a worker may make of a page once it is built, beside it (a page's text, say).
    using Finish = std::function<void(int index, IG_TextPage& page, CCA_WString& out)>;
    struct Built {
        std::unique_ptr<IG_TextPage> page;  // null when the page could not be built here
        CCA_WString finished;               // what Finish made of it
    };

    // Starts building the pages first to last; null when the document cannot be read this
    // way (not opened from a file, changed since, protected, or a single page or CPU to work
    // with): the caller then builds its pages itself.
    // Pages in skip are not built (their reader has them already).
    static std::unique_ptr<ParallelTextPages> Start(IG_Document* document,
                                                    const TextpageParseParam* param, int first,
                                                    int last, Finish finish = nullptr,
                                                    std::set<int> skip = {});
    ~ParallelTextPages();
    ParallelTextPages(const ParallelTextPages&) = delete;
    ParallelTextPages& operator=(const ParallelTextPages&) = delete;

    bool Covers(int index) const { return index >= taken_ && index <= last_; }
    // The page's text page, once built (the caller owns it); pages before it that were not
    // taken are dropped. Null when the page could not be built here: the caller builds it
    // its own way, which reports why.
    Built Take(int index);

private:
    ParallelTextPages(std::shared_ptr<COFD_Archive> archive, CCA_WString path, int documentIndex,
                      const COFD_Document* model, const TextpageParseParam* param, int first,
                      int last, Finish finish, std::set<int> skip);
    struct Reader;  // a worker's own package and document
    void Work(Reader& reader);

    const std::shared_ptr<COFD_Archive> archive_;  // the document's, read by every worker
    const CCA_WString path_;
    const int documentIndex_;
    // The document's page list, read on the reader's thread only: the workers are handed the
    // entries of the pages they may build, as the window reaches them, so that what they hold
    // of the list follows the window and not the length of the document.
    const COFD_Document* const model_;
    const std::optional<TextpageParseParam> param_;
    const Finish finish_;
    const std::set<int> skip_;
    const int first_;
    const int last_;
    int window_ = 0;  // pages built ahead of the reader at most

    std::vector<std::unique_ptr<Reader>> readers_;  // outlive the threads that read them
    std::mutex mutex_;
    std::condition_variable built_, room_;
    std::map<int, Built> done_;
    std::set<int> failed_;
    int next_;   // the next page a worker takes
    int taken_;  // the reader's page
    // What a worker needs of the entries of the pages from fed_first_ on: the ID and location.
    struct PageEntry {
        uint32_t id = 0;
        std::string loc;
    };
    std::deque<PageEntry> fed_;
    int fed_first_;
    int FedEnd() const { return fed_first_ + static_cast<int>(fed_.size()); }  // past the last fed
    // Hands the workers the entries of the pages the window now reaches; under mutex_.
    void Feed();
    int working_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace quire
