// The text page library's log lines go to the host's logger, each starting with "TextPage".
#pragma once

namespace quire {

void TPLogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TPLogTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quire
