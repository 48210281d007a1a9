#include "src/frame/entry_points.h"

#include <cstdio>
#include <string>

#include "platform/base/ca_context.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/textpage/tp_version.h"

IQVApiContext* g_ApiContext = nullptr;
Logger* g_Logger = nullptr;

namespace {

CCA_Context* g_OwnedBaseContext = nullptr;

constexpr char kLibraryVersion[] = "5.11.25.0723.1651";

// Forwards the platform layers' log lines to the host's logger.
void ForwardToHostLogger(CA_LogLevel level, const char* line) {
    Logger* logger = g_Logger;
    if (!logger) return;
    switch (level) {
        case CA_LogLevel::Error:
            logger->Error("%s", line);
            break;
        case CA_LogLevel::Warning:
            logger->Warning("%s", line);
            break;
        case CA_LogLevel::Info:
            logger->Info("%s", line);
            break;
        case CA_LogLevel::Trace:
            logger->Trace("%s", line);
            break;
    }
}

}  // namespace

extern "C" int QVInitQuire(IQVApiContext* context) {
    g_ApiContext = context;
    if (context) g_Logger = context->GetLogger();
    if (g_Logger) g_Logger->Trace("QVInitQuire");
    CA_SetLogSink(&ForwardToHostLogger);
    if (!CCA_Context::Get()) {
        CCA_Context::Create();
        g_OwnedBaseContext = CCA_Context::Get();
    }
    if (context) COFD_ResourceContainer::SetMD5DigestFunc(context->GetMD5DigestFunc());
    if (g_Logger) g_Logger->Info("ofdtextpage library version: %s", QuireTextpageVersion());
    return 0;
}

extern "C" void QVUninitQuire() {
    if (g_Logger) g_Logger->Trace("QVUninitQuire");
    // The host may destroy its context after this call; platform log lines must not reach it.
    CA_SetLogSink(nullptr);
    if (g_OwnedBaseContext) {
        CCA_Context::Destroy();
        g_OwnedBaseContext = nullptr;
    }
}

extern "C" const char* QVGetQuireVersion(uint32_t* major, uint32_t* minor) {
    if (major) *major = 5;
    if (minor) *minor = 11;
    return kLibraryVersion;
}

const char* QuireTextpageVersion() {
    return quire::GetTextPageLibraryVersion();
}

void TraceEntry(const char* name) {
    if (g_Logger) g_Logger->Trace("%s", name);
}

void DebugPrintf(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

CCA_String StringPlusCString(const CCA_String& head, const char* tail) {
    return head + tail;
}

int ConvertTextEncoding(CCA_String utf8, CCA_String& out) {
    out.Empty();
    if (utf8.IsEmpty()) return 0;
    std::u16string wide;
    if (!CA_UTF8ToUTF16(utf8.view(), wide)) {
        std::printf("error at MultiByteToWideChar()\n");
        return -1;
    }
    std::string local;
    if (!CA_UTF8ToLocal(utf8.view(), local)) {
        std::printf("error at WideCharToMultiByte()\n");
        return -1;
    }
    // The result stops at the first zero byte, as a C string would.
    out = CCA_String(local.c_str());
    return 0;
}
