#include <cstdlib>
#include <cstring>

#include "quire/default_context.h"

namespace quire {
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
    const std::string line = CCA_String::FormatV(format, args).str();
    std::lock_guard lock(mutex_);
    std::fprintf(stream_, "quire: %s: %s\n", LevelName(level), line.c_str());
}

#define QUIRE_LOGGER_LEVEL(Name, level)               \
    void LevelLogger::Name(const char* format, ...) { \
        va_list args;                                 \
        va_start(args, format);                       \
        LogV(level, format, args);                    \
        va_end(args);                                 \
    }
QUIRE_LOGGER_LEVEL(Error, LevelError)
QUIRE_LOGGER_LEVEL(Warning, LevelWarning)
QUIRE_LOGGER_LEVEL(Info, LevelInfo)
QUIRE_LOGGER_LEVEL(Trace, LevelTrace)
#undef QUIRE_LOGGER_LEVEL

}  // namespace quire
