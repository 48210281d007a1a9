#include "src/textpage/tp_log.h"

#include <cstdarg>
#include <string>

#include "platform/host/logger.h"
#include "src/frame/entry_points.h"

namespace quire {
namespace {

void Forward(int level, const char* format, va_list args) {
    Logger* logger = g_Logger;
    if (!logger || !format) return;
    std::string line = "TextPage: ";
    line += format;
    logger->LogV(level, line.c_str(), args);
}

}  // namespace

void TPLogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Forward(Logger::LevelWarning, format, args);
    va_end(args);
}

void TPLogTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Forward(Logger::LevelTrace, format, args);
    va_end(args);
}

}  // namespace quire
