#include "host/tool/tool_context.h"

#include <json/json.h>

#include <cstdlib>

#include <sstream>
#include "quire/entry_points.h"
#include "quire/quire.h"

namespace quire_tool {

ToolContext::QuietLogger::QuietLogger()
    : quire::StreamLogger(stderr, LevelFromEnvironment()),
      streaming_(std::getenv("QUIRE_LOG") != nullptr) {}

void ToolContext::QuietLogger::LogV(int level, const char* format, va_list args) {
    if (!format) return;
    if (level == LevelError) {
        std::lock_guard lock(mutex_);
        if (first_error_.empty()) {
            va_list copy;
            va_copy(copy, args);
            first_error_ = CCA_String::FormatV(format, copy).str();
            va_end(copy);
        }
    }
    if (streaming_) quire::StreamLogger::LogV(level, format, args);
}

std::string ToolContext::QuietLogger::FirstError() const {
    std::lock_guard lock(mutex_);
    return first_error_;
}

void ToolContext::QuietLogger::Clear() {
    std::lock_guard lock(mutex_);
    first_error_.clear();
}

namespace {

// A security report is a JSON object; its "ErrorMessage" is what a user reads.
std::string ErrorText(const std::string& message) {
    if (message.empty() || message.front() != '{') return message;
    Json::Value root;
    std::istringstream in(message);
    if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr) || !root.isObject() ||
        !root["ErrorMessage"].isString())
        return message;
    return root["ErrorMessage"].asString();
}

}  // namespace

ToolContext::ToolContext() = default;

void ToolContext::ClearReport() {
    {
        std::lock_guard lock(mutex_);
        code_ = 0;
        message_.clear();
        first_code_ = 0;
        first_message_.clear();
    }
    logger_.Clear();
}

void ToolContext::OnReport(QVErrorCode code, const std::string& message) {
    std::lock_guard lock(mutex_);
    code_ = code;
    message_ = message;
    if (first_code_ == 0) {
        first_code_ = code;
        first_message_ = message;
    }
}

QVErrorCode ToolContext::code() const {
    std::lock_guard lock(mutex_);
    return code_;
}

std::string ToolContext::message() const {
    std::lock_guard lock(mutex_);
    return message_;
}

void ToolContext::PrintFailure(const char* command, const std::string& subject) const {
    std::string line = "quire ";
    line += command;
    line += ": " + subject;
    const QVErrorCode reported = code();
    if (reported != 0) {
        char code_text[32];
        std::snprintf(code_text, sizeof code_text, ": error 0x%x", reported);
        line += code_text;
    }
    const std::string text = message();
    if (!text.empty()) line += ": " + text;
    std::string cause = logger_.FirstError();
    {
        std::lock_guard lock(mutex_);
        if (first_code_ != 0 && (first_code_ != reported || first_message_ != text)) {
            char code_text[32];
            std::snprintf(code_text, sizeof code_text, "error 0x%x: ", first_code_);
            cause = code_text + ErrorText(first_message_);
        }
    }
    if (!cause.empty() && cause != text)
        line += reported != 0 || !text.empty() ? " (" + cause + ")" : ": " + cause;
    std::fprintf(stderr, "%s\n", line.c_str());
}

int RunOnFirstDocument(const char* command, const std::string& path,
                       const std::function<int(ToolContext&, IG_Document*)>& run) {
    ToolContext context;
    QVInitQuire(&context);
    int status = 1;
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(path), nullptr));
        IG_Document* document =
            package && package->DocumentCount() > 0 ? package->LoadDocument(0, -1) : nullptr;
        if (!package) {
            context.PrintFailure(command, path);
        } else if (!document) {
            std::fprintf(stderr, "quire %s: %s: the package has no document to read\n", command,
                         path.c_str());
        } else {
            context.ClearReport();
            status = run(context, document);
        }
    }
    QVUninitQuire();
    return status;
}

}  // namespace quire_tool
