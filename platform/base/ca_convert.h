// Conversions between UTF-8, UTF-16, UTF-32 and the local code page.
//
// Every converter validates its input: overlong or truncated UTF-8, surrogates encoded in
// UTF-8, unpaired UTF-16 surrogates and code points above U+10FFFF make it return false
// and leave the output empty.
#pragma once
#pragma GCC visibility push(default)

#include <string>
#include <string_view>

#include "platform/base/ca_string.h"

bool CA_UTF8ToUTF16(std::string_view in, std::u16string& out);
bool CA_UTF16ToUTF8(std::u16string_view in, std::string& out);
bool CA_UTF8ToUTF32(std::string_view in, std::u32string& out);
bool CA_UTF32ToUTF8(std::u32string_view in, std::string& out);
bool CA_UTF16ToUTF32(std::u16string_view in, std::u32string& out);
bool CA_UTF32ToUTF16(std::u32string_view in, std::u16string& out);

// The process's local code page: one setting, "GB18030" unless changed. Any name iconv
// knows is accepted; an unknown name is refused and leaves the setting as it was.
bool CA_SetLocalCodePage(const char* iconv_name);
std::string CA_GetLocalCodePage();

// UTF-8 <-> local code page through iconv. Characters the code page cannot hold are
// replaced by '?' (the substitution Windows makes); invalid UTF-8 fails.
bool CA_UTF8ToLocal(std::string_view utf8, std::string& out);
bool CA_LocalToUTF8(std::string_view local, std::string& out);

// Convenience forms used throughout the model: an invalid input yields an empty string.
CCA_WString CA_UTF8ToWide(std::string_view utf8);
CCA_String CA_WideToUTF8(const CCA_WString& wide);

#pragma GCC visibility pop
