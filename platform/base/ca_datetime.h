// Date-time text as the document model stores it: "YYYY-MM-DD HH:MM:SS", local time, 24-hour
// clock, always 19 characters.
#pragma once

#include <ctime>
#include <string_view>

#include "platform/base/ca_string.h"

// The current local date and time, or the fixed text set below.
CCA_String CA_GetSystemDatetimeString();

// The given moment as local date-time text; empty when the moment cannot be represented.
CCA_String CA_FormatDatetime(std::time_t moment);

// For reproducible output (tests, package comparisons): makes CA_GetSystemDatetimeString
// return text until it is called again with an empty text, which restores the clock.
void CA_SetFixedDatetimeString(std::string_view text);
