#include "src/process/text_routines.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"

void DebugPrintf(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

CCA_String StringPlusCString(const CCA_String& head, const char* tail) {
    return head + tail;
}

int ConvertTextEncoding(CCA_String utf8, CCA_String& out) {
    out.Empty();
    if (utf8.IsEmpty()) return 0;
    std::u16string wide;
    if (!CA_UTF8ToUTF16(utf8.view(), wide)) {
        CA_LogError("error at MultiByteToWideChar()");
        return -1;
    }
    std::string local;
    if (!CA_UTF8ToLocal(utf8.view(), local)) {
        CA_LogError("error at WideCharToMultiByte()");
        return -1;
    }
    // The result stops at the first zero byte, as a C string would.
    out = CCA_String(local.c_str());
    return 0;
}
