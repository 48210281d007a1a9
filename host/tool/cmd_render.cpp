// quire render FILE -o PREFIX [-r DPI] [-f FIRST] [-l LAST]: each page as PREFIX-N.png.
//
// Pages are loaded and drawn one after another on this thread (the document model reads its
// parts lazily and is not shared between threads); encoding, the larger cost, runs on a pool
// of threads while the next pages are drawn.
#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/context/host_context.h"
#include "host/tool/commands.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_png_fast.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/render.h"

namespace quire_tool {
namespace {

constexpr int kDefaultDpi = 150;
constexpr int kMaxDpi = 4800;
constexpr int kPngLevel = 1;

const Command& RenderCommand() {
    for (const auto& c : AllCommands())
        if (std::string(c.name) == "render") return c;
    return AllCommands().front();
}

class ToolContext : public quire_host::HostContext {
public:
    QVErrorCode code = 0;
    std::string message;
    void Reset() {
        code = 0;
        message.clear();
    }

protected:
    void OnReport(QVErrorCode c, const std::string& m) override {
        code = c;
        message = m;
    }
};

bool ParseNumber(const std::string& text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

struct Job {
    int number;
    std::unique_ptr<CCA_Dib> bitmap;
};

// Encodes and writes pages handed to it; at most `capacity` wait, so memory stays bounded.
class Writer {
public:
    Writer(std::string prefix, std::string file, size_t threads)
        : prefix_(std::move(prefix)), file_(std::move(file)), capacity_(threads * 2) {
        for (size_t i = 0; i < threads; ++i)
            threads_.emplace_back([this] { Work(); });
    }
    ~Writer() { Finish(); }

    void Push(Job job) {
        std::unique_lock<std::mutex> lock(mutex_);
        space_.wait(lock, [this] { return queue_.size() < capacity_; });
        queue_.push_back(std::move(job));
        ready_.notify_one();
    }
    // Waits for every page; true when all were written.
    bool Finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
        return ok_;
    }

private:
    void Work() {
        std::vector<uint8_t> png;
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return done_ || !queue_.empty(); });
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            space_.notify_one();
            Write(job, png);
        }
    }

    void Write(const Job& job, std::vector<uint8_t>& png) {
        const CCA_Dib& dib = *job.bitmap;
        const std::string path = prefix_ + "-" + std::to_string(job.number) + ".png";
        bool ok = CA_EncodePngRows(dib.GetBuffer(), dib.GetWidth(), dib.GetHeight(),
                                   dib.GetStride(), 3, kPngLevel, png);
        const char* problem = "the page cannot be encoded";
        if (ok) {
            FILE* out = std::fopen(path.c_str(), "wb");
            ok = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
            if (out) ok = std::fclose(out) == 0 && ok;
            problem = "the file cannot be written";
        }
        if (!ok) {
            std::lock_guard<std::mutex> lock(mutex_);
            std::fprintf(stderr, "quire render: %s: page %d: %s: %s\n", file_.c_str(), job.number,
                         path.c_str(), problem);
            ok_ = false;
        }
    }

    std::string prefix_, file_;
    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable ready_, space_;
    std::deque<Job> queue_;
    std::vector<std::thread> threads_;
    bool done_ = false;
    bool ok_ = true;
};

}  // namespace

int RunRender(const Args& args) {
    std::string path, prefix;
    int dpi = kDefaultDpi, first = 1, last = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "-o" || arg == "-r" || arg == "-f" || arg == "-l";
        if (takesValue && i + 1 >= args.size())
            return UsageError(RenderCommand(), arg + " needs a value");
        if (arg == "-o") {
            prefix = args[++i];
        } else if (arg == "-r") {
            if (!ParseNumber(args[++i], 1, kMaxDpi, dpi))
                return UsageError(RenderCommand(), "-r takes a resolution from 1 to 4800");
        } else if (arg == "-f") {
            if (!ParseNumber(args[++i], 1, 1 << 30, first))
                return UsageError(RenderCommand(), "-f takes a page number from 1");
        } else if (arg == "-l") {
            if (!ParseNumber(args[++i], 1, 1 << 30, last))
                return UsageError(RenderCommand(), "-l takes a page number from 1");
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError(RenderCommand(), "unknown option " + arg);
        } else if (path.empty()) {
            path = arg;
        } else {
            return UsageError(RenderCommand(), "takes one file");
        }
    }
    if (path.empty()) return UsageError(RenderCommand(), "no file given");
    if (prefix.empty()) return UsageError(RenderCommand(), "no output prefix given (-o)");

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
        std::fprintf(
            stderr, "quire render: %s: error 0x%x: %s\n", path.c_str(), context.code,
            context.message.empty() ? "the document cannot be loaded" : context.message.c_str());
        package.reset();
        QVUninitQuire();
        return 1;
    }
    const int count = document->PageCount();
    if (last == 0 || last > count) last = count;
    bool ok = true;
    {
        const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        Writer writer(prefix, path, threads);
        for (int number = first; number <= last; ++number) {
            const int index = number - 1;
            context.Reset();
            IG_Page* page = document->LoadPage(index);
            auto* ofdPage = dynamic_cast<quire::OFDPage*>(page);
            std::unique_ptr<CCA_Dib> bitmap;
            if (ofdPage && ofdPage->LoadSuccessed())
                bitmap.reset(quire::RenderPage(&context, ofdPage, dpi, 1.0f, 0,
                                               IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
                                               IQVApiRender::kModeScreen, "RGB24", nullptr, false,
                                               nullptr));
            document->ClosePage(index);
            if (!bitmap) {
                std::fprintf(stderr, "quire render: %s: page %d: error 0x%x: %s\n", path.c_str(),
                             number, context.code,
                             context.message.empty() ? "the page cannot be loaded"
                                                     : context.message.c_str());
                ok = false;
                continue;
            }
            writer.Push({number, std::move(bitmap)});
        }
        ok = writer.Finish() && ok;
    }
    package.reset();
    QVUninitQuire();
    return ok ? 0 : 1;
}

}  // namespace quire_tool
