// The library's entry points: start-up, shutdown and version, and the small shared
// routines every part of the library uses.
#pragma once

#include <cstdint>

#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"

extern "C" {
// Keeps the host's context for the process (it must be non-null and outlive every library
// object), takes its logger, creates the base context when none exists and installs the
// host's digest function. Always returns 0.
int QVInitQuire(IQVApiContext* context);
// Undoes QVInitQuire: destroys the base context only if QVInitQuire created it.
void QVUninitQuire();
// Writes 5 and 11 through the non-null pointers; returns "5.11.25.0723.1651", the same
// buffer on every call.
const char* QVGetQuireVersion(uint32_t* major, uint32_t* minor);
}

// The context and logger QVInitQuire stored; null before it.
extern IQVApiContext* g_ApiContext;
extern Logger* g_Logger;

// The trace line public operations write on entry, their full name, on g_Logger when set.
void TraceEntry(const char* name);
// printf to standard output, nothing added.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// head followed by tail; a null tail adds nothing.
CCA_String StringPlusCString(const CCA_String& head, const char* tail);
// UTF-8 text to the local code page: 0 on success, -1 (with a line on standard output and an
// empty output) when the input is not UTF-8. Characters the code page lacks become '?'.
int ConvertTextEncoding(CCA_String utf8, CCA_String& out);

// The text page library's version, "5.0.23.1228.1710".
const char* QuireTextpageVersion();
