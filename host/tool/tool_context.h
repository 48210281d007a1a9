// The tool's API context: one message per failure. The library's log lines stay quiet unless
// QUIRE_LOG asks for them; the first error line is kept to explain the failure the tool
// prints, with the code and text of the library's last report.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "host/context/host_context.h"
#include "quire/open.h"
#include "quire/quire.h"

namespace quire_tool {

class ToolContext : public quire_host::HostContext {
public:
    ToolContext();

    Logger* GetLogger() override { return &logger_; }

    // Writes "quire <command>: <subject>: error 0x<code>: <message> (<cause>)" to standard
    // error, the parts that are known. The cause is the first report of the operation when it
    // differs from the last (a wrong password under the failed open), else the first error
    // line.
    void PrintFailure(const char* command, const std::string& subject) const;

    // Forgets the last report and the first error line, once an operation has got past them
    // (a plain package reports that no crypto plug-in is loaded).
    void ClearReport();

    QVErrorCode code() const;
    std::string message() const;

protected:
    // Reports are kept for PrintFailure, not logged: a plain package that opens without a
    // crypto plug-in is no error to the user.
    void OnReport(QVErrorCode code, const std::string& message) override;

private:
    // Streams lines when QUIRE_LOG is set and keeps the first error line in any case.
    class QuietLogger : public quire::StreamLogger {
    public:
        QuietLogger();
        void LogV(int level, const char* format, va_list args) override;
        std::string FirstError() const;
        void Clear();

    private:
        bool streaming_;
        mutable std::mutex mutex_;
        std::string first_error_;
    };

    QuietLogger logger_;
    mutable std::mutex mutex_;
    QVErrorCode code_ = 0;
    std::string message_;
    QVErrorCode first_code_ = 0;
    std::string first_message_;
};

// Starts the library on a tool context, opens path and loads its first document for the
// command named, and gives run's exit status; when the file or its document cannot be had,
// prints the one line that says why and gives 1. The reports of a good open are cleared first.
int RunOnFirstDocument(const char* command, const std::string& path,
                       const std::function<int(ToolContext&, IG_Document*)>& run);

}  // namespace quire_tool
