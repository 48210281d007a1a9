/*
 * Checks the text form of dates, both from the clock and from given time values. The time zone and
 * the fixed text are process-wide state, so the tests that change them also undo the change before
 * they end.
 */
#include "platform/base/ca_datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The shape that the model's date setters accept: 19 characters, "-" at 4 and 7, a space at
// 10, ":" at 13 and 16, digits elsewhere.
bool HasDatetimeShape(const CCA_String& s) {
    if (s.GetLength() != 19) return false;
    for (int i = 0; i < 19; ++i) {
        const char c = s[i];
        const char want = (i == 4 || i == 7)     ? '-'
                          : i == 10              ? ' '
                          : (i == 13 || i == 16) ? ':'
                                                 : '0';
        // A '0' in the pattern stands for any digit; other characters must match exactly.
        if (want == '0' ? (c < '0' || c > '9') : c != want) return false;
    }
    return true;
}

TEST(Datetime, SystemTimeHasTheFixedShapeAndIsNow) {
    // Reading the clock on both sides lets the test pass when a second ticks over during the call.
    const std::time_t before = std::time(nullptr);
    const CCA_String now = CA_GetSystemDatetimeString();
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(HasDatetimeShape(now)) << now.c_str();
    EXPECT_TRUE(now == CA_FormatDatetime(before) || now == CA_FormatDatetime(after)) << now.c_str();
}

TEST(Datetime, FormatsLocalTimeWithLeadingZeros) {
    setenv("TZ", "UTC", 1);
    // Makes the C library pick up the changed TZ.
    tzset();
    EXPECT_EQ(CA_FormatDatetime(0), "1970-01-01 00:00:00");
    // The base is midnight on 29 February 2000 UTC; nine hours and 62 seconds more give 09:01:02.
    EXPECT_EQ(CA_FormatDatetime(951782400 + 3600 * 9 + 62), "2000-02-29 09:01:02");
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    EXPECT_EQ(CA_FormatDatetime(0), "1970-01-01 08:00:00");
    unsetenv("TZ");
    tzset();
}

TEST(Datetime, RefusesMomentsOutsideFourDigitYears) {
    // Roughly 12,675 years after 1970, so the year needs five digits.
    EXPECT_EQ(CA_FormatDatetime(static_cast<std::time_t>(400000000000LL)), "");
}

TEST(Datetime, FixedTextMakesOutputReproducibleUntilCleared) {
    CA_SetFixedDatetimeString("2024-05-06 07:08:09");
    EXPECT_EQ(CA_GetSystemDatetimeString(), "2024-05-06 07:08:09");
    CA_SetFixedDatetimeString("");
    EXPECT_NE(CA_GetSystemDatetimeString(), "2024-05-06 07:08:09");
    EXPECT_TRUE(HasDatetimeShape(CA_GetSystemDatetimeString()));
}

}  // namespace
