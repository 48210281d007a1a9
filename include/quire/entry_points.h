// The library's entry points: start-up, shutdown and versions.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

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

// The text page library's version, "5.0.23.1228.1710".
const char* QuireTextpageVersion();

#pragma GCC visibility pop
