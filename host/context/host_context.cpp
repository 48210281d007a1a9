/*
 * Collects what the library reports (through OnReport) and logs (through the nested recorder) in
 * two lists behind one mutex, and answers a test's questions with copies taken under that lock.
 */
#include "host/context/host_context.h"

namespace quire_host {

RecordingContext::RecordingContext() : recorder_(*this) {
    SetPluginFolderFallback("");
}

void RecordingContext::Recorder::LogV(int level, const char* format, va_list args) {
    if (!format) return;
    // Formatted before the lock is taken, so the mutex covers only the append.
    std::string text = CCA_String::FormatV(format, args).str();
    std::lock_guard lock(owner_.record_mutex_);
    owner_.lines_.push_back({level, std::move(text)});
}

void RecordingContext::OnReport(QVErrorCode code, const std::string& message) {
    {
        // The lock ends with this block: the base class may log while handling the report, and
        // LogV takes the same non-recursive mutex.
        std::lock_guard lock(record_mutex_);
        reports_.push_back({code, message});
    }
    DefaultContext::OnReport(code, message);
}

std::vector<RecordingContext::Report> RecordingContext::Reports() const {
    std::lock_guard lock(record_mutex_);
    return reports_;
}

std::vector<RecordingContext::LogLine> RecordingContext::LogLines() const {
    std::lock_guard lock(record_mutex_);
    return lines_;
}

bool RecordingContext::Logged(const std::string& text) const {
    std::lock_guard lock(record_mutex_);
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

void RecordingContext::Clear() {
    std::lock_guard lock(record_mutex_);
    reports_.clear();
    lines_.clear();
}

}  // namespace quire_host
