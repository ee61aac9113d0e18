// Local date and time, which the game can be told to see as some other moment.
#pragma once

#include <string>

namespace rs {

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0;
    double second = 0;

    DateTime plusSeconds(double seconds) const;
    DateTime plusDays(int days) const { return plusSeconds(days * 86400.0); }
    int dayOfYear() const;
    std::string iso() const;  // YYYY-MM-DDTHH:MM:SS
    bool operator==(const DateTime&) const = default;
};

DateTime realLocalNow();
bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Real local time, or a chosen moment that then runs on with game time.
class LocalClock {
public:
    void override(const DateTime& moment, double gameTimeNow) {
        base_ = moment;
        baseGameTime_ = gameTimeNow;
        overridden_ = true;
    }
    bool overridden() const { return overridden_; }
    DateTime now(double gameTimeNow) const {
        return overridden_ ? base_.plusSeconds(gameTimeNow - baseGameTime_) : realLocalNow();
    }

private:
    DateTime base_;
    double baseGameTime_ = 0;
    bool overridden_ = false;
};

}  // namespace rs
