#include "quire/default_context.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdlib>

#include "platform/render/ca_device.h"

namespace quire {

DefaultContext::DefaultContext()
    : logger_(stderr, StreamLogger::LevelFromEnvironment()), plugin_fallback_(PluginFolder()) {}

void DefaultContext::ReportError(QVErrorCode code, const char* message) {
    OnReport(code, message ? message : "");
}

void DefaultContext::ReportErrorF(QVErrorCode code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = format ? CCA_String::FormatV(format, args).str() : std::string();
    va_end(args);
    OnReport(code, message);
}

void DefaultContext::OnReport(QVErrorCode code, const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        last_code_ = code;
        last_message_ = message;
    }
    GetLogger()->Error("error 0x%x: %s", code, message.c_str());
}

QVErrorCode DefaultContext::LastErrorCode() const {
    std::lock_guard lock(mutex_);
    return last_code_;
}

std::string DefaultContext::LastErrorMessage() const {
    std::lock_guard lock(mutex_);
    return last_message_;
}

IWMFontMgr* DefaultContext::CreateFontManager(const char*, const char*, int) {
    return nullptr;
}

void DefaultContext::ReleaseFontManager(IWMFontMgr* manager) {
    delete manager;
}

CCA_String DefaultContext::GetConfig(const char* name) {
    if (!name) return {};
    {
        std::lock_guard lock(mutex_);
        if (auto it = config_.find(name); it != config_.end()) return it->second;
    }
    std::string key = "QUIRE_";
    for (const char* p = name; *p; ++p)
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    // Set but empty also counts: QUIRE_OECDIR= asks for no plug-in folder at all.
    if (const char* value = std::getenv(key.c_str())) return CCA_String(value);
    if (std::string_view(name) == "OecDir") {
        std::lock_guard lock(mutex_);
        return CCA_String(plugin_fallback_);
    }
    return {};
}

CCA_String DefaultContext::GetModuleDir() {
    std::string dir = GetConfig("ModuleDir").str();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return CCA_String(dir);
}

void DefaultContext::SetConfig(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    config_[name] = value;
}

void DefaultContext::SetPluginFolderFallback(std::string folder) {
    std::lock_guard lock(mutex_);
    plugin_fallback_ = std::move(folder);
}

ICA_Device* DefaultContext::CreateImageDevice(int32_t width, int32_t height, CA_DibFormat format,
                                              uint32_t background) {
    return CCA_ImageDevice::Create(width, height, format, background).release();
}

CCA_String DefaultContext::Md5Hex(const uint8_t* data, int length) {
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

}  // namespace quire
