// A ready host context, for a host that needs nothing of its own behind the library:
//
//   quire::DefaultContext context;  // warnings and errors to standard error (QUIRE_LOG)
//   QVInitQuire(&context);
//   std::unique_ptr<quire::OFDPackage> package(
//       quire::OpenFromFile(&context, CA_UTF8ToWide("a.ofd"), nullptr));
//   ...
//   package.reset();
//   QVUninitQuire();
//
// It logs to standard error at a level, keeps the last report, digests with MD5, makes the
// library's own image devices, has no watermark fonts, and reads configuration by key: a value
// set with SetConfig, else the environment variable QUIRE_<KEY in upper case>, else for
// "OecDir" the folder of the library's own crypto plug-ins. GetModuleDir gives the "ModuleDir"
// setting. A host that needs more derives from it and overrides what it needs.
#pragma once
#pragma GCC visibility push(default)

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/host/api_context.h"

namespace quire {

// A logger whose four levels all go to LogV, which is all a class deriving from it writes.
class LevelLogger : public Logger {
public:
    void Error(const char* format, ...) override;
    void Warning(const char* format, ...) override;
    void Info(const char* format, ...) override;
    void Trace(const char* format, ...) override;
};

// Writes "quire: <level>: <line>" to a stream for levels up to its threshold.
class StreamLogger : public LevelLogger {
public:
    explicit StreamLogger(FILE* stream = stderr, int max_level = LevelWarning)
        : stream_(stream), max_level_(max_level) {}
    // Reads QUIRE_LOG=error|warning|info|trace; anything else keeps warning.
    static int LevelFromEnvironment();

    void LogV(int level, const char* format, va_list args) override;

    void SetMaxLevel(int level) { max_level_ = level; }

private:
    FILE* stream_;
    std::atomic<int> max_level_;
    std::mutex mutex_;
};

// The folder of the library's own crypto plug-ins: quire/plugins beside the shared library
// (<libdir>/quire/plugins once installed), one sub-folder per plug-in. Empty when the library's
// own file cannot be told.
std::string PluginFolder();

class DefaultContext : public IQVApiContext {
public:
    // Logs at the level QUIRE_LOG names (warning unless it says otherwise).
    DefaultContext();
    DefaultContext(const DefaultContext&) = delete;
    DefaultContext& operator=(const DefaultContext&) = delete;

    Logger* GetLogger() override { return &logger_; }
    // Keeps the code and message as the last report and logs them as an error line.
    void ReportError(QVErrorCode code, const char* message) override;
    void ReportErrorF(QVErrorCode code, const char* format, ...) override;
    QVMD5DigestFunc GetMD5DigestFunc() override { return &Md5Hex; }
    // No watermark fonts: always null.
    IWMFontMgr* CreateFontManager(const char* wm_code, const char* password, int flags) override;
    void ReleaseFontManager(IWMFontMgr* manager) override;
    CCA_String GetConfig(const char* name) override;
    // The "ModuleDir" setting (QUIRE_MODULEDIR), with a '/' added when it lacks one; empty
    // when unset.
    CCA_String GetModuleDir() override;
    // The library's image device (a Cairo surface over a bitmap of its own).
    ICA_Device* CreateImageDevice(int32_t width, int32_t height, CA_DibFormat format,
                                  uint32_t background) override;

    void SetConfig(const std::string& name, const std::string& value);
    void SetLogLevel(int level) { logger_.SetMaxLevel(level); }
    QVErrorCode LastErrorCode() const;
    std::string LastErrorMessage() const;

    // Lowercase hex MD5 of the bytes; empty for a negative length or null data with a length.
    static CCA_String Md5Hex(const uint8_t* data, int length);

protected:
    virtual void OnReport(QVErrorCode code, const std::string& message);
    // What "OecDir" comes to when neither a set value nor QUIRE_OECDIR gives it; empty for no
    // folder at all. PluginFolder() unless changed.
    void SetPluginFolderFallback(std::string folder);

private:
    StreamLogger logger_;
    mutable std::mutex mutex_;
    QVErrorCode last_code_ = 0;
    std::string last_message_;
    std::map<std::string, std::string> config_;
    std::string plugin_fallback_;
};

}  // namespace quire

#pragma GCC visibility pop
