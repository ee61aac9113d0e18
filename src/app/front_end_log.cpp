// The front ends' log output.
#include "app/front_end_log.h"

#include <ostream>
#include <string>

#include "platform/log.h"

namespace rs {

FrontEndLog::FrontEndLog(Log& log, std::ostream& out) : log_(log) {
    sink_ = log_.addSink([this, &out](LogLevel level, std::string_view text) {
        if (quiet_) return;
        // One piece per line: an unbuffered stream writes each piece it is given at once.
        std::string line = "log ";
        line.append(logLevelName(level)).append(": ").append(text) += '\n';
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    });
}

FrontEndLog::~FrontEndLog() {
    log_.removeSink(sink_);
}

}  // namespace rs
