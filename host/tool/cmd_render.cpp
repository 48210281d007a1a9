// quire render FILE -o PREFIX [-r DPI] [-f FIRST] [-l LAST] [-j N]: each page as
// PREFIX-N.png, N zero-padded to the width of the page count as pdftoppm does.
//
// Pages are drawn and encoded in parallel by a few workers, each with a package of its own:
// the document model reads its parts lazily and is not shared between threads. The first
// worker is the main thread, on the package it counted the pages with. There are as many
// threads at work as -j says, else as the process may use CPUs: a worker per page while pages
// outnumber them, and every thread not drawing takes bands of the pages drawn
// (encoder_pool.h).
#include <malloc.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "host/tool/commands.h"
#include "host/tool/commit_behind.h"
#include "host/tool/complaints.h"
#include "host/tool/credentials.h"
#include "host/tool/encoder_pool.h"
#include "host/tool/input_package.h"
#include "host/tool/output_file.h"
#include "quire/entry_points.h"
#include "quire/quire.h"
#include "quire/render.h"

namespace quire_tool {
namespace {

enum Option : int { kOutput = 1, kResolution, kFirst, kLast, kJobs };

constexpr int kDefaultDpi = 150;
constexpr int kPngLevel = 1;
constexpr long kMaxPage = 1 << 30;

std::string PageFileName(const std::string& prefix, int number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return prefix + "-" + digits + ".png";
}

struct RenderJob {
    const InputPackage* input;
    std::shared_ptr<const QVJson> options;
    std::string prefix;
    int dpi;
    int width;  // of the page numbers in file names
    int last;
    // What the workers' page bitmaps together may hold, however large the pages.
    CA_MemoryBudget* budget;
    // The threads at work, shared by the workers and the encoding of their pages.
    EncoderPool* encoders;
    // Whether files are put in place on threads of their own; one thread does all in order.
    bool commitBehind;
};

// One worker, on its context for reports and its document (null when its package did not
// open): it takes the next page number until none is left, and draws, encodes and writes each
// page it takes, holding the page's bitmap bytes of the shared budget while the bitmap lives.
// Its files are put in place by commits, while it goes on. False when a page failed.
bool RenderPages(const RenderJob& job, ToolContext& context, IG_Document* document,
                 std::atomic<int>& next, CommitBehind& commits) {
    const std::string command = "render";
    bool ok = true;
    std::vector<uint8_t> png;
    for (int number = next++; number <= job.last; number = next++) {
        const int index = number - 1;
        const std::string subject = job.input->Subject() + ": page " + std::to_string(number);
        if (document) context.ClearReport();
        auto* page = document ? dynamic_cast<quire::OFDPage*>(document->LoadPage(index)) : nullptr;
        std::unique_ptr<CCA_Dib> bitmap;
        CA_MemoryBudget::Reservation held;
        if (page && page->LoadSuccessed()) {
            held = job.budget->Reserve(
                quire::RenderPageBytes(page, job.dpi, 1.0f, 0, "RGB24", nullptr, false));
            bitmap.reset(quire::RenderPage(&context, page, job.dpi, 1.0f, 0,
                                           IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
                                           IQVApiRender::kModeScreen, "RGB24", nullptr, false,
                                           nullptr));
        }
        if (document) document->ClosePage(index);
        if (!bitmap) {
            context.PrintFailure(command, subject,
                                 {QVError::kLoadFailed, "the page cannot be loaded"});
            ok = false;
            continue;
        }
        const std::string name = PageFileName(job.prefix, number, job.width);
        bool encoded = false;
        try {
            encoded = job.encoders->Encode(bitmap->GetBuffer(), bitmap->GetWidth(),
                                           bitmap->GetHeight(), bitmap->GetStride(), png);
        } catch (const std::bad_alloc&) {
            // A page not encoded.
        }
        bitmap.reset();
        held.Release();
        if (!encoded) {
            Complain(command, subject + ": " + name + ": the page cannot be encoded");
            ok = false;
            continue;
        }
        auto out = std::make_unique<OutputFile>();
        const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
        if (!out->Open(name, job.input->Identity()) || !out->Write(bytes)) {
            Complain(command, subject + ": " + out->problem());
            ok = false;
            continue;
        }
        commits.Start(std::move(out), subject);
    }
    job.encoders->Leave();
    return ok;
}

// A worker other than the first: its package opened on its own thread, beside the others.
bool RenderPagesOfNewPackage(const RenderJob& job, std::atomic<int>& next) {
    CommitBehind commits("render", job.commitBehind);
    ToolContext context;
    std::unique_ptr<quire::OFDPackage> package(job.input->Open(&context, job.options));
    IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
    const bool drawn = RenderPages(job, context, document, next, commits);
    package.reset();
    return commits.Wait() && drawn;
}

int RunRender(const Command& command, const ParsedArgs& args) {
    const std::string prefix = args.Text(kOutput);
    if (prefix.empty()) return UsageError(command, "no output prefix given (-o)");
    const int first = static_cast<int>(args.Integer(kFirst, 1));
    const int last_asked = static_cast<int>(args.Integer(kLast, 0));
    if (last_asked != 0 && last_asked < first) return UsageError(command, "-l comes before -f");
    InputPackage input;
    std::shared_ptr<QVJson> options;
    if (const int status = PrepareInput(command, args, input, options)) return status;

    // Page bitmaps are large and alike: keep freed ones in the heap for the next page rather
    // than handing them back to the kernel and faulting fresh pages in again.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);

    ToolContext context;
    QVInitQuire(&context);
    // Loaded while the package opens and the first page is read, not when its text is drawn.
    quire::StartLoadingFonts();
    std::unique_ptr<quire::OFDPackage> package(input.Open(&context, options));
    if (package) context.ClearReport();
    IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
    if (!document) {
        if (package)
            context.PrintFailure(command.name, input.Subject(),
                                 {QVError::kLoadFailed, "the package has no document to read"});
        else
            context.PrintFailure(command.name, input.Subject());
        package.reset();
        QVUninitQuire();
        return kExitFailure;
    }
    const int count = document->PageCount();
    const int last = last_asked == 0 || last_asked > count ? count : last_asked;
    if (first > last) {
        Complain(command.name, input.Subject() + ": no pages from " + std::to_string(first) +
                                   " to " + std::to_string(last) + " (the document has " +
                                   std::to_string(count) + ")");
        package.reset();
        QVUninitQuire();
        return kExitFailure;
    }
    CA_MemoryBudget budget(CA_GetLimit(CA_Limit::RenderBudget));
    const int threads = std::max(1, static_cast<int>(args.Integer(kJobs, CA_UsableCpuCount())));
    quire::SetRenderThreads(threads);
    const int workers = std::min(threads, last - first + 1);
    // OpenSSL reads its configuration when first called, which on a page with a seal is in
    // the middle of its drawing: a thread not drawing reads it meanwhile.
    auto encoders = std::make_unique<EncoderPool>(threads, workers, kPngLevel, [] {
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
    });
    RenderJob job{&input,
                  options,
                  prefix,
                  static_cast<int>(args.Integer(kResolution, kDefaultDpi)),
                  static_cast<int>(std::to_string(count).size()),
                  last,
                  &budget,
                  encoders.get(),
                  threads > 1};
    std::atomic<int> next{first};
    std::vector<std::thread> pool;
    std::vector<char> results(static_cast<size_t>(workers), 1);
    for (int i = 1; i < workers; ++i)
        pool.emplace_back(
            [&, i] { results[static_cast<size_t>(i)] = RenderPagesOfNewPackage(job, next); });
    CommitBehind commits(command.name, job.commitBehind);
    results[0] = RenderPages(job, context, document, next, commits);
    for (std::thread& t : pool)
        t.join();
    // Its threads are done; ending them (and handing back their stacks) overlaps the last
    // commit rather than following it.
    encoders.reset();
    package.reset();
    job.options.reset();
    options.reset();
    QVUninitQuire();
    results[0] = commits.Wait() && results[0];
    const bool ok = std::all_of(results.begin(), results.end(), [](char r) { return r != 0; });
    return ok ? kExitSuccess : kExitFailure;
}

}  // namespace

Command RenderCommand() {
    return {
        "render",
        "render [options] FILE -o PREFIX",
        "draw pages into PREFIX-N.png (default 150 DPI), N zero-padded to the page count",
        {{kOutput, "output", 'o', "PREFIX", "write PREFIX-01.png, PREFIX-02.png, ..."},
         {kResolution, "resolution", 'r', "DPI", "pixels per inch (default 150)", 1, 4800},
         {kFirst, "first", 'f', "N", "first page (default 1)", 1, kMaxPage},
         {kLast, "last", 'l', "N", "last page (default the last)", 1, kMaxPage},
         {kJobs, "jobs", 'j', "N", "threads at work at once (default: the CPUs usable)", 1, 1024}},
        true,
        1,
        1,
        kExitFailure,
        &RunRender};
}

}  // namespace quire_tool
