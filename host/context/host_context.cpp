#include "host/context/host_context.h"

#include <openssl/evp.h>

#include "platform/render/ca_device.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace quire_host {

namespace {

const char* LevelName(int level) {
    switch (level) {
        case Logger::LevelError:
            return "error";
        case Logger::LevelWarning:
            return "warning";
        case Logger::LevelInfo:
            return "info";
        default:
            return "trace";
    }
}

std::string FormatV(const char* format, va_list args) {
    return CCA_String::FormatV(format, args).str();
}

}  // namespace

int StreamLogger::LevelFromEnvironment() {
    const char* value = std::getenv("QUIRE_LOG");
    if (!value) return LevelWarning;
    for (int level = LevelError; level <= LevelTrace; ++level)
        if (std::strcmp(value, LevelName(level)) == 0) return level;
    return LevelWarning;
}

void StreamLogger::LogV(int level, const char* format, va_list args) {
    if (level > max_level_ || !format) return;
    const std::string line = FormatV(format, args);
    std::lock_guard lock(mutex_);
    std::fprintf(stream_, "quire: %s: %s\n", LevelName(level), line.c_str());
}

#define QUIRE_HOST_LEVEL(Class, Name, level)    \
    void Class::Name(const char* format, ...) { \
        va_list args;                           \
        va_start(args, format);                 \
        LogV(level, format, args);              \
        va_end(args);                           \
    }
QUIRE_HOST_LEVEL(StreamLogger, Error, LevelError)
QUIRE_HOST_LEVEL(StreamLogger, Warning, LevelWarning)
QUIRE_HOST_LEVEL(StreamLogger, Info, LevelInfo)
QUIRE_HOST_LEVEL(StreamLogger, Trace, LevelTrace)
QUIRE_HOST_LEVEL(RecordingContext::Recorder, Error, LevelError)
QUIRE_HOST_LEVEL(RecordingContext::Recorder, Warning, LevelWarning)
QUIRE_HOST_LEVEL(RecordingContext::Recorder, Info, LevelInfo)
QUIRE_HOST_LEVEL(RecordingContext::Recorder, Trace, LevelTrace)
#undef QUIRE_HOST_LEVEL

HostContext::HostContext() : logger_(stderr, StreamLogger::LevelFromEnvironment()) {}

void HostContext::ReportError(QVErrorCode code, const char* message) {
    OnReport(code, message ? message : "");
}

void HostContext::ReportErrorF(QVErrorCode code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = format ? FormatV(format, args) : std::string();
    va_end(args);
    OnReport(code, message);
}

void HostContext::OnReport(QVErrorCode code, const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        last_code_ = code;
        last_message_ = message;
    }
    GetLogger()->Error("error 0x%x: %s", code, message.c_str());
}

QVErrorCode HostContext::LastErrorCode() const {
    std::lock_guard lock(mutex_);
    return last_code_;
}

std::string HostContext::LastErrorMessage() const {
    std::lock_guard lock(mutex_);
    return last_message_;
}

IWMFontMgr* HostContext::CreateFontManager(const char*, const char*, int) {
    // The reference host has no watermark fonts.
    return nullptr;
}

void HostContext::ReleaseFontManager(IWMFontMgr* manager) {
    delete manager;
}

CCA_String HostContext::GetConfig(const char* name) {
    if (!name) return {};
    {
        std::lock_guard lock(mutex_);
        if (auto it = config_.find(name); it != config_.end()) return it->second;
    }
    std::string key = "QUIRE_";
    for (const char* p = name; *p; ++p)
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    const char* value = std::getenv(key.c_str());
    return value ? CCA_String(value) : CCA_String();
}

CCA_String HostContext::GetModuleDir() {
    std::string dir = GetConfig("ModuleDir").str();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return CCA_String(dir);
}

void HostContext::SetConfig(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    config_[name] = value;
}

CCA_String HostContext::Md5Hex(const uint8_t* data, int length) {
    if (length < 0 || (!data && length > 0)) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    static const uint8_t kEmpty = 0;
    if (EVP_Digest(data ? data : &kEmpty, static_cast<size_t>(length), digest, &size, EVP_md5(),
                   nullptr) != 1)
        return {};
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return CCA_String(std::move(hex));
}

RecordingContext::RecordingContext() : recorder_(*this) {}

void RecordingContext::Recorder::LogV(int level, const char* format, va_list args) {
    if (!format) return;
    std::string text = FormatV(format, args);
    std::lock_guard lock(owner_.record_mutex_);
    owner_.lines_.push_back({level, std::move(text)});
}

void RecordingContext::OnReport(QVErrorCode code, const std::string& message) {
    {
        std::lock_guard lock(record_mutex_);
        reports_.push_back({code, message});
    }
    HostContext::OnReport(code, message);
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

ICA_Device* HostContext::CreateImageDevice(int32_t width, int32_t height, CA_DibFormat format,
                                           uint32_t background) {
    return CCA_ImageDevice::Create(width, height, format, background).release();
}

}  // namespace quire_host
