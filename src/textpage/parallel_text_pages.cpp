#include "src/textpage/parallel_text_pages.h"

#include <algorithm>

#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_cpus.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/document.h"
#include "src/textpage/ofd_text_page.h"

namespace quire {
namespace {

// Each worker opens the file again, and its package and document hold the whole document's
// entry directory and page list: about 1.2 KiB a page. Workers are held to what fits in
// kWorkerCopyBytes together, so a long document costs a few copies of its page list, not
// one per CPU; two stay, since one worker beside the reader gains nothing.
constexpr uint64_t kWorkerCopyBytes = 64ull << 20;
constexpr uint64_t kWorkerCopyBytesPerPage = 1200;

int WorkersForPages(int cpus, int pageCount) {
    const uint64_t each = (1ull << 20) + kWorkerCopyBytesPerPage * static_cast<uint64_t>(pageCount);
    const uint64_t fit = kWorkerCopyBytes / each;
    return static_cast<int>(std::clamp<uint64_t>(fit, 2, static_cast<uint64_t>(cpus)));
}

}  // namespace

std::unique_ptr<ParallelTextPages> ParallelTextPages::Start(IG_Document* document,
                                                            const TextpageParseParam* param,
                                                            int first, int last, Finish finish,
                                                            std::set<int> skip) {
    auto* own = dynamic_cast<OFDDocument*>(document);
    COFD_Document* model = own ? own->GetOFDDocument() : nullptr;
    COFD_Package* package = model ? model->GetPackage() : nullptr;
    const int cpus = CA_UsableCpuCount();
    // What the file holds must be what the document shows: a changed document, a package
    // that did not come from a file and a document read in one of its versions are read
    // through the document itself.
    if (!package || package->GetFilePath().IsEmpty() || package->IsModified() ||
        model->IsModified() || document->IsModified() || model->GetVersionCount() != 0 ||
        cpus < 2 || first < 0 || last <= first || last >= model->GetPageCount() ||
        static_cast<int>(skip.size()) >= last - first)
        return nullptr;
    std::vector<uint32_t> ids;
    ids.reserve(static_cast<size_t>(model->GetPageCount()));
    for (int i = 0; i < model->GetPageCount(); ++i)
        ids.push_back(model->GetPage(i) ? model->GetPage(i)->GetID() : 0);
    std::unique_ptr<ParallelTextPages> pages(new ParallelTextPages(
        package->GetFilePath().ToUTF8().str(), document->DocumentIndex(), std::move(ids), param,
        first, last, std::move(finish), std::move(skip)));
    const int workers = std::min(WorkersForPages(cpus, model->GetPageCount()), last - first + 1);
    pages->window_ = 2 * workers;
    pages->working_ = workers;
    for (int i = 0; i < workers; ++i)
        pages->threads_.emplace_back([p = pages.get()] { p->Work(); });
    return pages;
}

ParallelTextPages::ParallelTextPages(std::string path, int documentIndex,
                                     std::vector<uint32_t> pageIDs, const TextpageParseParam* param,
                                     int first, int last, Finish finish, std::set<int> skip)
    : path_(std::move(path)),
      documentIndex_(documentIndex),
      pageIDs_(std::move(pageIDs)),
      param_(param ? std::optional<TextpageParseParam>(*param) : std::nullopt),
      finish_(std::move(finish)),
      skip_(std::move(skip)),
      last_(last),
      next_(first),
      taken_(first) {}

ParallelTextPages::~ParallelTextPages() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void ParallelTextPages::Work() {
    COFD_Package package;
    COFD_Document document;
    const bool open =
        package.LoadFromFile(CA_UTF8ToWide(path_)) == OFD_Load::kOK &&
        document.LoadDocument(&package, package.GetDocument(documentIndex_), -1) == 0 &&
        document.GetPageCount() == static_cast<int>(pageIDs_.size());
    std::unique_lock<std::mutex> lock(mutex_);
    while (open) {
        room_.wait(lock, [this] { return stop_ || next_ > last_ || next_ - taken_ < window_; });
        if (stop_ || next_ > last_) break;
        const int index = next_++;
        if (skip_.count(index)) continue;
        lock.unlock();
        Built built;
        // Nothing may leave a worker thread: a page that fails here (memory running out
        // included) is left to the reader, whose own road reports it.
        try {
            COFD_PageNode* node = document.GetPage(index);
            if (node && node->GetID() == pageIDs_[static_cast<size_t>(index)]) {
                COFD_Page page;
                if (page.LoadPage(&document, node, -1) != 0)
                    built.page.reset(CreateOFDTextPage(&page, param_ ? &*param_ : nullptr));
            }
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
    // A worker that cannot read the file leaves its share to the others, or to the reader.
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
    room_.notify_all();
    built_.wait(lock, [&] { return done_.count(index) || failed_.count(index) || working_ == 0; });
    auto it = done_.find(index);
    if (it == done_.end()) return {};
    Built built = std::move(it->second);
    done_.erase(it);
    taken_ = index + 1;
    room_.notify_all();
    return built;
}

}  // namespace quire
