#include "src/textpage/parallel_text_pages.h"

#include <algorithm>
#include <cstdint>

#include "platform/api/ig_document.h"
#include "platform/base/ca_cpus.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/document.h"
#include "src/textpage/ofd_text_page.h"

namespace quire {

struct ParallelTextPages::Reader {
    COFD_Package package;
    COFD_Document document;
};

std::unique_ptr<ParallelTextPages> ParallelTextPages::Start(IG_Document* document,
                                                            const TextpageParseParam* param,
                                                            int first, int last, Finish finish,
                                                            std::set<int> skip) {
    auto* own = dynamic_cast<OFDDocument*>(document);
    COFD_Document* model = own ? own->GetOFDDocument() : nullptr;
    COFD_Package* package = model ? model->GetPackage() : nullptr;
    const int cpus = CA_UsableCpuCount();
    // What the archive holds must be what the document shows: a changed document, a package
    // that did not come from a file and a document read in one of its versions are read
    // through the document itself.
    if (!package || !package->GetArchive() || package->GetFilePath().IsEmpty() ||
        package->IsModified() || model->IsModified() || document->IsModified() ||
        model->GetVersionCount() != 0 || cpus < 2 || first < 0 || last <= first ||
        last >= model->GetPageCount() || static_cast<int>(skip.size()) >= last - first)
        return nullptr;
    // The workers' documents hold no page list: they load the pages by the entries fed them.
    for (int i = first; i <= last; ++i)
        if (!model->GetPage(i)) return nullptr;
    std::unique_ptr<ParallelTextPages> pages(new ParallelTextPages(
        package->GetArchive(), package->GetFilePath(), document->DocumentIndex(), model, param,
        first, last, std::move(finish), std::move(skip)));
    // A worker costs no more for a longer document: one on each CPU.
    const int workers = std::min(cpus, last - first + 1);
    pages->window_ = 2 * workers;
    pages->Feed();
    for (int i = 0; i < workers; ++i) {
        // Each worker's document is opened here, one after another, and its thread started
        // once it is: the root part's tree, as long as the page list, is then made and freed
        // in this thread's heap rather than once in the heap of every worker. A worker that
        // cannot be opened (memory running out included) leaves its share to the others, or
        // to the reader.
        auto reader = std::make_unique<Reader>();
        try {
            if (reader->package.LoadFromArchive(pages->archive_, pages->path_) != OFD_Load::kOK ||
                reader->document.LoadDocumentWithoutPages(
                    &reader->package, reader->package.GetDocument(pages->documentIndex_), -1) != 0)
                break;
            pages->readers_.push_back(std::move(reader));
        } catch (...) {
            break;
        }
        {
            std::lock_guard<std::mutex> hold(pages->mutex_);
            ++pages->working_;
        }
        pages->threads_.emplace_back(
            [p = pages.get(), r = pages->readers_.back().get()] { p->Work(*r); });
    }
    return pages;
}

ParallelTextPages::ParallelTextPages(std::shared_ptr<COFD_Archive> archive, CCA_WString path,
                                     int documentIndex, const COFD_Document* model,
                                     const TextpageParseParam* param, int first, int last,
                                     Finish finish, std::set<int> skip)
    : archive_(std::move(archive)),
      path_(std::move(path)),
      documentIndex_(documentIndex),
      model_(model),
      param_(param ? std::optional<TextpageParseParam>(*param) : std::nullopt),
      finish_(std::move(finish)),
      skip_(std::move(skip)),
      first_(first),
      last_(last),
      next_(first),
      taken_(first),
      fed_first_(first) {}

void ParallelTextPages::Feed() {
    // Entries no worker will take any more: taken, or skipped by the reader.
    for (; fed_first_ < next_ && !fed_.empty(); ++fed_first_)
        fed_.pop_front();
    fed_first_ = std::max(fed_first_, next_);
    for (int page = FedEnd(); page <= last_ && page < taken_ + window_; ++page) {
        // A page gone from the list since the start is left to the reader.
        const COFD_PageNode* node = model_->GetPage(page);
        if (!node) failed_.insert(page);
        fed_.push_back(node ? PageEntry{node->GetID(), std::string(node->GetBaseLoc())}
                            : PageEntry{});
    }
    room_.notify_all();
}

ParallelTextPages::~ParallelTextPages() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void ParallelTextPages::Work(Reader& reader) {
    COFD_Document& document = reader.document;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        room_.wait(lock, [this] {
            return stop_ || next_ > last_ || (next_ - taken_ < window_ && next_ < FedEnd());
        });
        if (stop_ || next_ > last_) break;
        const int index = next_++;
        if (skip_.count(index) || failed_.count(index)) continue;
        COFD_PageNode node;
        {
            const PageEntry& entry = fed_[static_cast<size_t>(index - fed_first_)];
            node.SetID(entry.id);
            node.SetBaseLoc(entry.loc);
        }
        lock.unlock();
        Built built;
        // Nothing may leave a worker thread: a page that fails here (memory running out
        // included) is left to the reader, whose own road reports it.
        try {
            COFD_Page page;
            if (page.LoadPage(&document, &node, -1) != 0)
                built.page.reset(CreateOFDTextPage(&page, param_ ? &*param_ : nullptr));
            // Each page is read as if alone: the worker's registry of the IDs it parsed is
            // of no use to it, and would otherwise hold every ID of its share of pages.
            document.ForgetParsedIDs();
            if (built.page && finish_) finish_(index, *built.page, built.finished);
        } catch (...) {
            built = Built();
        }
        lock.lock();
        if (built.page && index >= taken_)
            done_[index] = std::move(built);
        else
            failed_.insert(index);
        built_.notify_all();
    }
    --working_;
    built_.notify_all();
}

ParallelTextPages::Built ParallelTextPages::Take(int index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (index < taken_ || index > last_) return {};
    // The pages skipped are not wanted any more.
    taken_ = index;
    next_ = std::max(next_, index);
    done_.erase(done_.begin(), done_.lower_bound(index));
    failed_.erase(failed_.begin(), failed_.lower_bound(index));
    Feed();
    built_.wait(lock, [&] { return done_.count(index) || failed_.count(index) || working_ == 0; });
    auto it = done_.find(index);
    if (it == done_.end()) return {};
    Built built = std::move(it->second);
    done_.erase(it);
    taken_ = index + 1;
    Feed();
    return built;
}

}  // namespace quire
