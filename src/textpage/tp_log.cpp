/*
 * Forwards printf-style messages to the host's logger, with one function per level and a common
 * prefix.
 */
#include "src/textpage/tp_log.h"

#include <cstdarg>
#include <string>

#include "platform/base/ca_log.h"

namespace quire {
namespace {

void Forward(CA_LogLevel level, const char* format, va_list args) {
    if (!format) return;
    std::string line = "TextPage: ";
    // The prefix becomes part of the format string, so it must not contain a percent sign.
    line += format;
    CA_LogV(level, line.c_str(), args);
}

}  // namespace

void TPLogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Forward(CA_LogLevel::Warning, format, args);
    va_end(args);
}

void TPLogTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Forward(CA_LogLevel::Trace, format, args);
    va_end(args);
}

}  // namespace quire
