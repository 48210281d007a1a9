// quire render FILE -o PREFIX [-r DPI] [-f FIRST] [-l LAST]: each page as PREFIX-N.png.
//
// Pages are drawn and encoded in parallel by a few workers, each with a package of its own:
// the document model reads its parts lazily and is not shared between threads.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/tool/commands.h"
#include "host/tool/tool_context.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_memory_budget.h"
#include "platform/base/ca_png_fast.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/render.h"

namespace quire_tool {
namespace {

constexpr int kDefaultDpi = 150;
constexpr int kMaxDpi = 4800;
constexpr int kPngLevel = 1;

bool ParseNumber(const std::string& text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Prints one failure line; lines from several threads do not mix.
void Complain(const char* format, const std::string& file, int page, const std::string& what) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, format, file.c_str(), page, what.c_str());
}

// One worker: its own package (the model reads parts lazily and is not shared between
// threads) and its own context for reports; it takes the next page number until none is
// left, and draws, encodes and writes each page it takes, holding the page's bitmap bytes of
// the workers' shared budget meanwhile. False when a page failed.
bool RenderPages(const std::string& path, const std::string& prefix, int dpi,
                 std::atomic<int>& next, int last, CA_MemoryBudget& budget) {
    ToolContext context;
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromFile(&context, CA_UTF8ToWide(path), nullptr));
    IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
    bool ok = true;
    std::vector<uint8_t> png;
    for (int number = next++; number <= last; number = next++) {
        const int index = number - 1;
        context.ClearReport();
        auto* page = document ? dynamic_cast<quire::OFDPage*>(document->LoadPage(index)) : nullptr;
        std::unique_ptr<CCA_Dib> bitmap;
        CA_MemoryBudget::Reservation held;
        if (page && page->LoadSuccessed()) {
            held =
                budget.Reserve(quire::RenderPageBytes(page, dpi, 1.0f, 0, "RGB24", nullptr, false));
            bitmap.reset(quire::RenderPage(&context, page, dpi, 1.0f, 0, IQVApiRender::kContentAll,
                                           IQVApiRender::kFlagNone, IQVApiRender::kModeScreen,
                                           "RGB24", nullptr, false, nullptr));
        }
        if (document) document->ClosePage(index);
        if (!bitmap) {
            char code[32];
            std::snprintf(code, sizeof code, "error 0x%x: ", context.code());
            const std::string message = context.message();
            Complain("quire render: %s: page %d: %s\n", path, number,
                     code + (message.empty() ? std::string("the page cannot be loaded") : message));
            ok = false;
            continue;
        }
        const std::string out = prefix + "-" + std::to_string(number) + ".png";
        if (!CA_EncodePngRows(bitmap->GetBuffer(), bitmap->GetWidth(), bitmap->GetHeight(),
                              bitmap->GetStride(), 3, kPngLevel, png)) {
            Complain("quire render: %s: page %d: %s\n", path, number,
                     out + ": the page cannot be encoded");
            ok = false;
            continue;
        }
        FILE* file = std::fopen(out.c_str(), "wb");
        bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
        if (file) written = std::fclose(file) == 0 && written;
        if (!written) {
            Complain("quire render: %s: page %d: %s\n", path, number,
                     out + ": the file cannot be written");
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int RunRender(const Args& args) {
    std::string path, prefix;
    int dpi = kDefaultDpi, first = 1, last = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "-o" || arg == "-r" || arg == "-f" || arg == "-l";
        if (takesValue && i + 1 >= args.size())
            return UsageError(FindCommand("render"), arg + " needs a value");
        if (arg == "-o") {
            prefix = args[++i];
        } else if (arg == "-r") {
            if (!ParseNumber(args[++i], 1, kMaxDpi, dpi))
                return UsageError(FindCommand("render"), "-r takes a resolution from 1 to 4800");
        } else if (arg == "-f") {
            if (!ParseNumber(args[++i], 1, 1 << 30, first))
                return UsageError(FindCommand("render"), "-f takes a page number from 1");
        } else if (arg == "-l") {
            if (!ParseNumber(args[++i], 1, 1 << 30, last))
                return UsageError(FindCommand("render"), "-l takes a page number from 1");
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError(FindCommand("render"), "unknown option " + arg);
        } else if (path.empty()) {
            path = arg;
        } else {
            return UsageError(FindCommand("render"), "takes one file");
        }
    }
    if (path.empty()) return UsageError(FindCommand("render"), "no file given");
    if (prefix.empty()) return UsageError(FindCommand("render"), "no output prefix given (-o)");

    // Page bitmaps are large and alike: keep freed ones in the heap for the next page rather
    // than handing them back to the kernel and faulting fresh pages in again.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);

    ToolContext context;
    QVInitQuire(&context);
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromFile(&context, CA_UTF8ToWide(path), nullptr));
    IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
    if (!document) {
        context.PrintFailure("render", package ? path + ": the document cannot be loaded" : path);
        package.reset();
        QVUninitQuire();
        return 1;
    }
    const int count = document->PageCount();
    // The workers open their own packages; this one only told what there is.
    package.reset();
    if (last == 0 || last > count) last = count;
    if (first > last) {
        std::fprintf(stderr, "quire render: %s: no pages from %d to %d (the document has %d)\n",
                     path.c_str(), first, last, count);
        QVUninitQuire();
        return 1;
    }
    std::atomic<int> next{first};
    const int pages = std::max(0, last - first + 1);
    const size_t workers = std::clamp<size_t>(
        std::min<size_t>(std::thread::hardware_concurrency(), static_cast<size_t>(pages)), 1, 8);
    // The workers' bitmaps together stay within the render budget, however large the pages.
    CA_MemoryBudget budget(CA_GetLimit(CA_Limit::RenderBudget));
    std::vector<std::thread> threads;
    std::vector<char> results(workers, 1);
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(
            [&, i] { results[i] = RenderPages(path, prefix, dpi, next, last, budget); });
    results[0] = RenderPages(path, prefix, dpi, next, last, budget);
    for (std::thread& t : threads)
        t.join();
    const bool ok = std::all_of(results.begin(), results.end(), [](char r) { return r != 0; });
    package.reset();
    QVUninitQuire();
    return ok ? 0 : 1;
}

}  // namespace quire_tool
