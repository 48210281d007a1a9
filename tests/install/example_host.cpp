// The smallest host: its own API context, then open a package and count its pages. Built
// against an installed tree through pkg-config, it proves the public headers are enough.
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "quire/quire.h"

namespace {

class QuietLogger : public Logger {
public:
    void Error(const char*, ...) override {}
    void Warning(const char*, ...) override {}
    void Info(const char*, ...) override {}
    void Trace(const char*, ...) override {}
    void LogV(int, const char*, va_list) override {}
};

class ExampleContext : public IQVApiContext {
public:
    Logger* GetLogger() override { return &logger_; }
    void ReportError(QVErrorCode code, const char* message) override {
        std::fprintf(stderr, "error 0x%x: %s\n", code, message ? message : "");
    }
    void ReportErrorF(QVErrorCode code, const char* format, ...) override {
        va_list args;
        va_start(args, format);
        std::fprintf(stderr, "error 0x%x: ", code);
        std::vfprintf(stderr, format, args);
        std::fprintf(stderr, "\n");
        va_end(args);
    }
    QVMD5DigestFunc GetMD5DigestFunc() override { return nullptr; }
    IWMFontMgr* CreateFontManager(const char*, const char*, int) override { return nullptr; }
    void ReleaseFontManager(IWMFontMgr* manager) override { delete manager; }
    CCA_String GetConfig(const char*) override { return {}; }
    // This host counts pages and draws none.
    ICA_Device* CreateImageDevice(int32_t, int32_t, CA_DibFormat, uint32_t) override {
        return nullptr;
    }

private:
    QuietLogger logger_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    ExampleContext context;
    QVInitQuire(&context);
    int pages = -1;
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(argv[1]), nullptr));
        if (package && package->DocumentCount() > 0) {
            IG_Document* document = package->LoadDocument(0, -1);
            if (document) pages = document->PageCount();
        }
    }
    QVUninitQuire();
    if (pages < 0) return 1;
    std::printf("%d\n", pages);
    return 0;
}
