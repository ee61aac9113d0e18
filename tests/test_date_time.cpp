// The calendar the daily rewards and --date count on: leap years, month lengths, moving on.
#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(Calendar, LeapYearsAndMonthLengths) {
    struct Case {
        int year, month, days;
    } cases[] = {
        {2024, 2, 29}, {2023, 2, 28},  {1900, 2, 28},  // a century is no leap year...
        {2000, 2, 29},                                 // ...unless it divides by 400
        {2026, 4, 30}, {2026, 12, 31}, {2026, 1, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
        if (c.month == 2) {
            EXPECT_EQ(isLeapYear(c.year), c.days == 29) << c.year;
        }
    }
}

TEST(Calendar, MovingOnCrossesDaysMonthsYearsAndLeapDays) {
    struct Case {
        DateTime from;
        double seconds;
        DateTime to;
    } cases[] = {
        {{2026, 12, 31, 23, 59, 30}, 45, {2027, 1, 1, 0, 0, 15}},
        {{2024, 2, 28, 12, 0, 0}, 86400, {2024, 2, 29, 12, 0, 0}},
        {{2023, 2, 28, 12, 0, 0}, 86400, {2023, 3, 1, 12, 0, 0}},
        {{2026, 3, 1, 0, 0, 0}, -1, {2026, 2, 28, 23, 59, 59}},
        {{1969, 12, 31, 0, 0, 0}, 86400 * 366.0, {1971, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from.plusSeconds(c.seconds).iso(), c.to.iso()) << c.from.iso();
    EXPECT_EQ((DateTime{2024, 12, 31}).dayOfYear(), 366);
    EXPECT_EQ((DateTime{2026, 3, 1}).dayOfYear(), 60);
}

}  // namespace
}  // namespace rs
