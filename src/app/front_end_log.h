// Where a front end sends the log: attached before the store and services.conf open and removed
// only once the game has gone, so that nothing the game says is lost, its last words included (a
// save or profile that could not be written as it closed). While the scripted driver runs, it
// prints the log lines itself among its answers, and this output keeps quiet.
#pragma once

#include <iosfwd>

namespace rs {

class Log;

class FrontEndLog {
public:
    FrontEndLog(Log& log, std::ostream& out);
    ~FrontEndLog();
    FrontEndLog(const FrontEndLog&) = delete;
    FrontEndLog& operator=(const FrontEndLog&) = delete;

    // Quiet while it lives; declared before the driver, it outlives the driver's own output.
    class DriverPrints {
    public:
        explicit DriverPrints(FrontEndLog& output) : output_(output) { output_.quiet_ = true; }
        ~DriverPrints() { output_.quiet_ = false; }
        DriverPrints(const DriverPrints&) = delete;
        DriverPrints& operator=(const DriverPrints&) = delete;

    private:
        FrontEndLog& output_;
    };

private:
    Log& log_;
    int sink_;
    bool quiet_ = false;
};

}  // namespace rs
