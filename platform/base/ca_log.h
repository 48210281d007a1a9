// The platform's log hook. Platform code logs through these calls; the library points them
// at the host's process logger when it is initialised. Before that, lines are dropped.
// Never pass a password, key or decrypted content.
#pragma once

#include <cstdarg>

enum class CA_LogLevel { Error = 0, Warning = 1, Info = 2, Trace = 3 };

// The sink receives a level and a finished line (no trailing newline).
using CA_LogSink = void (*)(CA_LogLevel level, const char* line);
void CA_SetLogSink(CA_LogSink sink);

void CA_LogV(CA_LogLevel level, const char* format, va_list args);
void CA_Log(CA_LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void CA_LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CA_LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CA_LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CA_LogTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
