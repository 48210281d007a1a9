// The host's process logger: four levels, each a printf format with its arguments.
#pragma once
#pragma GCC visibility push(default)

#include <cstdarg>

class Logger {
public:
    enum Level { LevelError = 0, LevelWarning = 1, LevelInfo = 2, LevelTrace = 3 };

    virtual ~Logger() = default;
    virtual void Error(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void Warning(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void Info(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void Trace(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // The same with an argument list, for adapters that forward formats of their own.
    virtual void LogV(int level, const char* format, va_list args) = 0;
};

#pragma GCC visibility pop
