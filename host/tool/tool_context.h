// The tool's API context: one message per failure. The library's log lines stay quiet unless
// QUIRE_LOG asks for them; the first error line is kept to explain the failure the tool
// prints, with the code and text of the library's last report.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "host/context/host_context.h"

namespace quire_tool {

class ToolContext : public quire_host::HostContext {
public:
    // One report of the library, with the first error line logged since the report before.
    struct Report {
        QVErrorCode code = 0;
        std::string message;
        std::string cause;
    };
    // What a failure says when the library reported nothing of it.
    struct Failure {
        QVErrorCode code = 0;
        std::string message;
    };

    ToolContext();

    Logger* GetLogger() override { return &logger_; }

    // Writes "quire <command>: <subject>: error 0x<code>: <message> (<cause>)" to standard
    // error, the parts that are known; the code and message are the library's last report, or
    // otherwise's when there is none. The cause is the first report of the operation when it
    // differs from the last (a wrong password under the failed open), else the first error
    // line.
    void PrintFailure(const std::string& command, const std::string& subject,
                      const Failure& otherwise) const;
    void PrintFailure(const std::string& command, const std::string& subject) const {
        PrintFailure(command, subject, Failure());
    }
    // One such line for a report of its own (a page that failed among others).
    static void PrintReport(const std::string& command, const std::string& subject,
                            const Report& report);

    // Forgets the reports and the error lines, once an operation has got past them (a plain
    // package reports that no crypto plug-in is loaded).
    void ClearReport();

    // Every report since the last ClearReport, in order.
    std::vector<Report> Reports() const;
    QVErrorCode code() const;
    std::string message() const;

protected:
    // Reports are kept for PrintFailure, not logged: a plain package that opens without a
    // crypto plug-in is no error to the user.
    void OnReport(QVErrorCode code, const std::string& message) override;

private:
    // Streams lines (escaped) when QUIRE_LOG is set and keeps the first error line in any
    // case.
    class QuietLogger : public quire::StreamLogger {
    public:
        QuietLogger();
        void LogV(int level, const char* format, va_list args) override;
        std::string FirstError() const;
        // The first error line since the last call.
        std::string TakePending();
        void Clear();

    private:
        bool streaming_;
        int max_level_;
        mutable std::mutex mutex_;
        std::string first_error_;
        std::string pending_;
    };

    QuietLogger logger_;
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

}  // namespace quire_tool
