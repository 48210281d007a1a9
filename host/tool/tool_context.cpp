/*
 * Collects what the library logs and reports during an operation and turns it into one line for
 * the user. Error lines reach the logger first; a report then takes the pending one as its cause
 * and joins the list. PrintFailure reads that list afterwards, so ClearReport has to run between
 * operations or an old report would pass for the first cause.
 */
#include "host/tool/tool_context.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "host/tool/complaints.h"
#include "host/tool/shown_text.h"
#include "quire/quire.h"

namespace quire_tool {

ToolContext::QuietLogger::QuietLogger()
    : quire::StreamLogger(stderr, LevelFromEnvironment()),
      streaming_(std::getenv("QUIRE_LOG") != nullptr),
      max_level_(LevelFromEnvironment()) {}

void ToolContext::QuietLogger::LogV(int level, const char* format, va_list args) {
    if (!format) return;
    const bool shown = streaming_ && !Quiet() && level <= max_level_;
    if (level != LevelError && !shown) return;
    // A va_list can be walked only once, so the line is formatted here for both the keeping and
    // the printing.
    const std::string line = CCA_String::FormatV(format, args).str();
    if (level == LevelError) {
        std::lock_guard lock(mutex_);
        if (first_error_.empty()) first_error_ = line;
        // Kept apart from first_error_: each report empties this one, while the first error stays
        // until Clear.
        if (pending_.empty()) pending_ = line;
    }
    if (!shown) return;
    // Log lines name parts and values of the file: shown escaped, as everything else.
    static const char* const kNames[] = {"error", "warning", "info", "trace"};
    const std::string text =
        std::string("quire: ") + kNames[std::clamp(level, 0, 3)] + ": " + Shown(line) + "\n";
    // The lock above ended with its block, so this does not deadlock; it keeps lines of several
    // threads from mixing.
    std::lock_guard lock(mutex_);
    std::fputs(text.c_str(), stderr);
}

std::string ToolContext::QuietLogger::FirstError() const {
    std::lock_guard lock(mutex_);
    return first_error_;
}

std::string ToolContext::QuietLogger::TakePending() {
    std::lock_guard lock(mutex_);
    std::string line;
    line.swap(pending_);
    return line;
}

void ToolContext::QuietLogger::Clear() {
    std::lock_guard lock(mutex_);
    first_error_.clear();
    pending_.clear();
}

namespace {

// A security report is a JSON object; its "ErrorMessage" is what a user reads.
std::string ErrorText(const std::string& message) {
    if (message.empty() || message.front() != '{') return message;
    Json::Value root;
    std::istringstream in(message);
    // Text that only looks like JSON, or lacks a string "ErrorMessage", is passed on whole rather
    // than lost.
    if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr) || !root.isObject() ||
        !root["ErrorMessage"].isString())
        return message;
    return root["ErrorMessage"].asString();
}

std::string CodeText(QVErrorCode code) {
    char text[32];
    std::snprintf(text, sizeof text, "error 0x%x", code);
    return text;
}

// "<subject>: error 0x<code>: <message> (<cause>)", the parts that are known.
std::string FailureLine(const std::string& subject, QVErrorCode code, const std::string& message,
                        const std::string& cause) {
    std::string line = subject;
    if (code != 0) line += ": " + CodeText(code);
    if (!message.empty()) line += ": " + message;
    // A cause equal to the message is dropped. Cause "x" gives "a.ofd: error 0x5 (x)" with code 5,
    // but "a.ofd: x" with neither code nor message.
    if (!cause.empty() && cause != message)
        line += code != 0 || !message.empty() ? " (" + cause + ")" : ": " + cause;
    return line;
}

}  // namespace

ToolContext::ToolContext() = default;

void ToolContext::ClearReport() {
    {
        std::lock_guard lock(mutex_);
        reports_.clear();
    }
    logger_.Clear();
}

void ToolContext::OnReport(QVErrorCode code, const std::string& message) {
    // Built before mutex_ is taken, so the logger's lock is never held inside this one.
    Report report{code, ErrorText(message), logger_.TakePending()};
    std::lock_guard lock(mutex_);
    reports_.push_back(std::move(report));
}

std::vector<ToolContext::Report> ToolContext::Reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

QVErrorCode ToolContext::code() const {
    std::lock_guard lock(mutex_);
    return reports_.empty() ? 0 : reports_.back().code;
}

std::string ToolContext::message() const {
    std::lock_guard lock(mutex_);
    return reports_.empty() ? std::string() : reports_.back().message;
}

void ToolContext::PrintFailure(const std::string& command, const std::string& subject,
                               const Failure& otherwise) const {
    // A copy, so the references below stay valid while other threads report.
    std::vector<Report> reports = Reports();
    if (reports.empty()) reports.push_back({otherwise.code, otherwise.message, {}});
    const Report& last = reports.back();
    const Report& first = reports.front();
    std::string cause = logger_.FirstError();
    // Reports 0x10 "bad key" then 0x20 "open failed" give the cause "error 0x10: bad key". A
    // single report, a first code of 0 or two equal reports leave the first error line as the
    // cause.
    if (&first != &last && first.code != 0 &&
        (first.code != last.code || first.message != last.message))
        cause = CodeText(first.code) + ": " + first.message;
    Complain(command, FailureLine(subject, last.code, last.message, cause));
}

void ToolContext::PrintReport(const std::string& command, const std::string& subject,
                              const Report& report) {
    Complain(command, FailureLine(subject, report.code, report.message, report.cause));
}

}  // namespace quire_tool
