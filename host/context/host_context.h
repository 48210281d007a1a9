// The reference host's contexts: the library's default context, and a context for tests that
// keeps every report and every log line.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "quire/quire.h"

namespace quire_host {

// The reference host hands the library its default context.
using HostContext = quire::DefaultContext;

// A context for tests: keeps every report and every log line, at every level. It looks for
// crypto plug-ins only where a test sets "OecDir" (or QUIRE_OECDIR says), never in the
// library's own folder, so that a test chooses the plug-in it loads.
class RecordingContext : public quire::DefaultContext {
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
    class Recorder : public quire::LevelLogger {
    public:
        explicit Recorder(RecordingContext& owner) : owner_(owner) {}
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
