// What the zip reader and writer share: their problem record and libzip's texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/ca_log.h"
#include "platform/base/ca_zip.h"

// One problem record for readers and writers: "<archive>: <entry>: <what>", logged at level
// and handed back in the caller's error; always false.
bool CA_ReportZipFailure(CA_LogLevel level, std::string_view archive, CA_ZipError* error,
                         CA_ZipErrorCode code, std::string_view entry, const std::string& what);
// libzip's text for one of its error codes.
std::string CA_LibzipErrorText(int code);

// An archive of no entries: an end record and nothing else.
inline constexpr uint8_t kCA_EmptyZipArchive[22] = {'P', 'K', 5, 6};
