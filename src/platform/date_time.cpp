// Calendar arithmetic on local dates, through the standard library's civil calendar.
#include "platform/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace rs {

namespace chrono = std::chrono;

// Converts between civil dates and day counts so that moving a date is plain addition.
// plusSeconds() flattens a DateTime into seconds since 1970-01-01, adds, and splits the sum again;
// dayOfYear() subtracts two day counts. Values are local wall-clock time with no zone attached, so
// each day is 86400 seconds long, even where the clocks change.
bool isLeapYear(int year) {
    return chrono::year(year).is_leap();
}

int daysInMonth(int year, int month) {
    // A month out of range gets a plausible length rather than an error.
    if (month < 1 || month > 12) return 30;
    chrono::year_month_day_last last{chrono::year(year) / chrono::month(unsigned(month)) /
                                     chrono::last};
    return int(unsigned(last.day()));
}

namespace {

// Days since 1970-01-01 of a civil date, and back.
long long daysFromCivil(int y, int m, int d) {
    // A day past the month's end runs on into the next: 2023-02-30 counts as 2023-03-02.
    chrono::year_month_day date{chrono::year(y), chrono::month(unsigned(m)),
                                chrono::day(unsigned(d))};
    return chrono::sys_days(date).time_since_epoch().count();
}

DateTime civilFromDays(long long days) {
    chrono::year_month_day date{chrono::sys_days(chrono::days(days))};
    DateTime out;
    out.year = int(date.year());
    out.month = int(unsigned(date.month()));
    out.day = int(unsigned(date.day()));
    return out;
}

}  // namespace

DateTime DateTime::plusSeconds(double seconds) const {
    double total = static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 +
                   minute * 60.0 + second + seconds;
    // Floor, not truncation, keeps `rest` from going negative before 1970: a total of -1 gives day
    // -1 and 86399 seconds, which is 1969-12-31 23:59:59.
    double days = std::floor(total / 86400.0);
    double rest = total - days * 86400.0;
    DateTime out = civilFromDays(static_cast<long long>(days));
    out.hour = static_cast<int>(rest / 3600.0);
    out.minute = static_cast<int>((rest - out.hour * 3600.0) / 60.0);
    out.second = rest - out.hour * 3600.0 - out.minute * 60.0;
    return out;
}

int DateTime::dayOfYear() const {
    // Counts from 1, so December 31 is 365, or 366 in a leap year.
    return static_cast<int>(daysFromCivil(year, month, day) - daysFromCivil(year, 1, 1)) + 1;
}

std::string DateTime::iso() const {
    char buffer[40];
    // The fraction of a second is cut off, not rounded: 59.9 prints as 59 and never as 60.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour,
                  minute, static_cast<int>(second));
    return buffer;
}

DateTime realLocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime out;
    // std::tm counts years from 1900 and months from 0.
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    return out;
}

}  // namespace rs
