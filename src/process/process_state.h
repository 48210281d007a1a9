// Process-wide state that every subsystem may use: the host's context and logger, kept by
// QVInitQuire for the life of the process, and the trace line of public operations.
#pragma once

#include "platform/host/api_context.h"
#include "platform/host/logger.h"

// The context and logger QVInitQuire stored; null before it.
extern IQVApiContext* g_ApiContext;
extern Logger* g_Logger;

namespace quire {

// Keeps context (and its logger, when context is not null) as the process's own and points
// the platform's log lines at that logger.
void AttachProcessContext(IQVApiContext* context);
// Stops log lines from reaching the host, which may destroy its context next. The context
// and logger keep their values.
void DetachProcessLog();

}  // namespace quire

// The trace line public operations write on entry, their full name.
void TraceEntry(const char* name);
