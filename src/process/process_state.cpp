/*
 * Holds the host's context and logger in two globals and passes the platform's log lines to that
 * logger. AttachProcessContext installs ForwardToHostLogger as the sink, which reads g_Logger anew
 * for each line; DetachProcessLog takes the sink away.
 */
#include "src/process/process_state.h"

#include "platform/base/ca_log.h"

IQVApiContext* g_ApiContext = nullptr;
Logger* g_Logger = nullptr;

namespace quire {
namespace {

// Forwards the platform's log lines, and so every line the library writes, to the host.
void ForwardToHostLogger(CA_LogLevel level, const char* line) {
    Logger* logger = g_Logger;
    if (!logger) return;
    switch (level) {
        case CA_LogLevel::Error:
            // The line is passed as an argument, not as the format, so a percent sign in it is
            // printed as it stands.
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

void AttachProcessContext(IQVApiContext* context) {
    g_ApiContext = context;
    if (context) g_Logger = context->GetLogger();
    CA_SetLogSink(&ForwardToHostLogger);
}

void DetachProcessLog() {
    CA_SetLogSink(nullptr);
}

}  // namespace quire

void TraceEntry(const char* name) {
    CA_LogTrace("%s", name);
}
