// The reference host's API context: a logger on standard error, error reports that keep the
// last code and message, MD5 through OpenSSL and configuration values from the environment.
#pragma once

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/api_context.h"

namespace quire_host {

// Writes "quire: <level>: <line>" to a stream for levels at or above its threshold.
class StreamLogger : public Logger {
public:
    explicit StreamLogger(FILE* stream = stderr, int max_level = LevelWarning)
        : stream_(stream), max_level_(max_level) {}
    // Reads QUIRE_LOG=error|warning|info|trace; anything else keeps warning.
    static int LevelFromEnvironment();

    void Error(const char* format, ...) override;
    void Warning(const char* format, ...) override;
    void Info(const char* format, ...) override;
    void Trace(const char* format, ...) override;
    void LogV(int level, const char* format, va_list args) override;

    void SetMaxLevel(int level) { max_level_ = level; }

private:
    FILE* stream_;
    std::atomic<int> max_level_;
    std::mutex mutex_;
};

class HostContext : public IQVApiContext {
public:
    HostContext();

    Logger* GetLogger() override { return &logger_; }
    void ReportError(QVErrorCode code, const char* message) override;
    void ReportErrorF(QVErrorCode code, const char* format, ...) override;
    QVMD5DigestFunc GetMD5DigestFunc() override { return &Md5Hex; }
    IWMFontMgr* CreateFontManager(const char* wm_code, const char* password, int flags) override;
    void ReleaseFontManager(IWMFontMgr* manager) override;
    // A set value first, then the environment variable QUIRE_<NAME in upper case>.
    CCA_String GetConfig(const char* name) override;
    // The "ModuleDir" setting (QUIRE_MODULEDIR), with a '/' added when it lacks one; empty
    // when unset.
    CCA_String GetModuleDir() override;
    // The platform's image device (a Cairo surface over a bitmap of its own).
    ICA_Device* CreateImageDevice(int32_t width, int32_t height, CA_DibFormat format,
                                  uint32_t background) override;

    void SetConfig(const std::string& name, const std::string& value);
    QVErrorCode LastErrorCode() const;
    std::string LastErrorMessage() const;

    // Lowercase hex MD5 of the bytes; empty for a negative length or null data with a length.
    static CCA_String Md5Hex(const uint8_t* data, int length);

protected:
    virtual void OnReport(QVErrorCode code, const std::string& message);

private:
    StreamLogger logger_;
    mutable std::mutex mutex_;
    QVErrorCode last_code_ = 0;
    std::string last_message_;
    std::map<std::string, std::string> config_;
};

// A context for tests: keeps every report and every log line, at every level.
class RecordingContext : public HostContext {
public:
    struct Report {
        QVErrorCode code;
        std::string message;
    };
    struct LogLine {
        int level;
        std::string text;
    };

    RecordingContext();
    Logger* GetLogger() override { return &recorder_; }

    std::vector<Report> Reports() const;
    std::vector<LogLine> LogLines() const;
    // True when some log line contains the text.
    bool Logged(const std::string& text) const;
    void Clear();

protected:
    void OnReport(QVErrorCode code, const std::string& message) override;

private:
    class Recorder : public Logger {
    public:
        explicit Recorder(RecordingContext& owner) : owner_(owner) {}
        void Error(const char* format, ...) override;
        void Warning(const char* format, ...) override;
        void Info(const char* format, ...) override;
        void Trace(const char* format, ...) override;
        void LogV(int level, const char* format, va_list args) override;

    private:
        RecordingContext& owner_;
    };

    mutable std::mutex record_mutex_;
    Recorder recorder_;
    std::vector<Report> reports_;
    std::vector<LogLine> lines_;
};

}  // namespace quire_host
