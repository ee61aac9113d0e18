// The front ends' log output.
#include "app/front_end_log.h"

#include <ostream>

#include "platform/log.h"

namespace rs {

FrontEndLog::FrontEndLog(Log& log, std::ostream& out) : log_(log) {
    sink_ = log_.addSink([this, &out](LogLevel level, std::string_view text) {
        if (!quiet_) out << "log " << logLevelName(level) << ": " << text << '\n';
    });
}

FrontEndLog::~FrontEndLog() {
    log_.removeSink(sink_);
}

}  // namespace rs
