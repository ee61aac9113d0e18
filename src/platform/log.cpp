// Diagnostic log.
#include "platform/log.h"

#include <algorithm>
#include <utility>

namespace rs {

// Hands each line to the attached sinks in the order they were added, before write() returns.
// RepeatedFailure and LogCapture build on that: one thins out what is logged, the other attaches
// itself as a sink and stores copies.
std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    for (auto& [id, sink] : sinks_) sink(level, text);
}

int Log::addSink(Sink sink) {
    sinks_.emplace_back(nextSinkId_, std::move(sink));
    return nextSinkId_++;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

void RepeatedFailure::failed(std::string_view warning) {
    // The exchange sets the flag and yields its old value, so two failures followed by two
    // successes log one warning and one info line.
    if (!std::exchange(failing_, true)) log_.warning(warning);
}

void RepeatedFailure::succeeded(std::string_view recovered) {
    if (std::exchange(failing_, false)) log_.info(recovered);
}

LogCapture::LogCapture(Log& log) : log_(log) {
    // The sink holds `this`, so the destructor must remove it, and the Log has to outlive the
    // capture.
    sinkId_ = log_.addSink([this](LogLevel level, std::string_view text) {
        lines.emplace_back(level, std::string(text));
    });
}

LogCapture::~LogCapture() {
    log_.removeSink(sinkId_);
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const auto& line) { return line.second == text; }));
}

}  // namespace rs
