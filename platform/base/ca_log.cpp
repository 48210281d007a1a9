/*
 * Formats log lines and passes them to one process-wide sink held in an atomic pointer. The
 * variadic calls gather their arguments into a va_list for CA_LogV, where the line is made and
 * delivered.
 */
#include "platform/base/ca_log.h"

#include <atomic>

#include "platform/base/ca_string.h"

namespace {
std::atomic<CA_LogSink> g_sink{nullptr};
}

void CA_SetLogSink(CA_LogSink sink) {
    g_sink.store(sink);
}

void CA_LogV(CA_LogLevel level, const char* format, va_list args) {
    // Loaded once into a local, so that another thread clearing the sink after the test cannot
    // lead to a call through null.
    const CA_LogSink sink = g_sink.load();
    if (!sink || !format) return;
    // Logging is never the reason a call fails: a line that cannot be made, memory being
    // short, is dropped.
    try {
        const CCA_String line = CCA_String::FormatV(format, args);
        sink(level, line.c_str());
    } catch (...) {
    }
}

void CA_Log(CA_LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    CA_LogV(level, format, args);
    va_end(args);
}

#define QUIRE_DEFINE_LOG(name, level)    \
    void name(const char* format, ...) { \
        va_list args;                    \
        va_start(args, format);          \
        CA_LogV(level, format, args);    \
        va_end(args);                    \
    }
QUIRE_DEFINE_LOG(CA_LogError, CA_LogLevel::Error)
QUIRE_DEFINE_LOG(CA_LogWarning, CA_LogLevel::Warning)
QUIRE_DEFINE_LOG(CA_LogInfo, CA_LogLevel::Info)
QUIRE_DEFINE_LOG(CA_LogTrace, CA_LogLevel::Trace)
#undef QUIRE_DEFINE_LOG
