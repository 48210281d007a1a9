/*
 * Formats local time as fixed-width text, and lets a mutex-guarded override take the place of the
 * clock.
 */
#include "platform/base/ca_datetime.h"

#include <mutex>
#include <optional>
#include <string>

namespace {

std::mutex g_fixed_mutex;
std::optional<std::string> g_fixed;

}  // namespace

CCA_String CA_FormatDatetime(std::time_t moment) {
    std::tm local{};
    if (!localtime_r(&moment, &local)) return {};
    // Years outside 0..9999 would break the fixed width that readers of the text rely on.
    if (local.tm_year < -1900 || local.tm_year > 9999 - 1900) return {};
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // A text of any other length is dropped: "2024-03-05 07:08:09" is 10 + 1 + 8 characters.
    return n == 19 ? CCA_String(text, n) : CCA_String();
}

CCA_String CA_GetSystemDatetimeString() {
    {
        std::lock_guard hold(g_fixed_mutex);
        if (g_fixed) return CCA_String(*g_fixed);
    }
    return CA_FormatDatetime(std::time(nullptr));
}

void CA_SetFixedDatetimeString(std::string_view text) {
    std::lock_guard hold(g_fixed_mutex);
    // The text is stored as given, without a check of its format.
    if (text.empty())
        g_fixed.reset();
    else
        g_fixed = std::string(text);
}
