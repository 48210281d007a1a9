// Small text routines the library offers its hosts; the library itself never calls them.
#pragma once
#pragma GCC visibility push(default)

#include "platform/base/ca_string.h"

// printf to standard output, nothing added.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// head followed by tail; a null tail adds nothing.
CCA_String StringPlusCString(const CCA_String& head, const char* tail);
// UTF-8 text to the local code page: 0 on success, -1 (with an error logged and an empty
// output) when the input is not UTF-8. Characters the code page lacks become '?'.
int ConvertTextEncoding(CCA_String utf8, CCA_String& out);

#pragma GCC visibility pop
