// Diagnostic log: info, warning and error lines, sent to whatever sinks the front end attached.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);

private:
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSinkId_ = 1;
};

// A failure that may repeat at every attempt (every write on a full disk): the first of a series
// is logged as a warning and the success that ends it as news, and nothing in between.
class RepeatedFailure {
public:
    explicit RepeatedFailure(Log& log) : log_(log) {}
    void failed(std::string_view warning);
    void succeeded(std::string_view recovered);
    bool failing() const { return failing_; }

private:
    Log& log_;
    bool failing_ = false;
};

// Keeps every line written while it lives; tests read `lines`.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(std::string_view text) const;
    int count(std::string_view text) const;

    std::vector<std::pair<LogLevel, std::string>> lines;

private:
    Log& log_;
    int sinkId_;
};

}  // namespace rs
