// The scripted driver: a line protocol that plays the real game, for tests and bug reports.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_host.h"

namespace rs {

class ScriptDriver {
public:
    ScriptDriver(GameHost& game, FrameHost& frames, std::ostream& out, double frameDuration);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Runs every line; returns the exit status: 0, or 2 after a script error.
    int run(std::istream& script);
    // The same for the script file at `path`, or the standard input for "-"; 2 when the file
    // cannot be read.
    int runFile(const std::string& path);
    // One line; false when the script should stop (quit, an error, or the game ended).
    bool execute(const std::string& line, int lineNumber);
    int status() const { return status_; }
    // How the autoplayer plays (from the command line), and whether it plays from the start;
    // the script's `autoplay on` plays in the same way.
    void setAutoplay(bool on, AutoplayStyle style = {});

    // Split into words; double quotes keep spaces. Exposed for tests.
    static std::optional<std::vector<std::string>> split(const std::string& line);

private:
    void switchAutoplay(bool on);
    bool frame(const FrameInput& input = {});
    bool advanceSeconds(double seconds);
    Object* resolve(const std::string& name) const;
    bool tapAt(Vec2 point, const std::string& label);
    bool pressAt(Vec2 point, const std::string& label);
    bool dragAlong(Vec2 from, Vec2 to, double seconds, const std::string& label);
    std::string hitName(Vec2 point) const;
    bool error(int line, const std::string& why);
    bool printCommand(const std::vector<std::string>& words, int line);
    bool setCommand(const std::vector<std::string>& words, int line);
    void say(const std::string& text);

    GameHost& game_;
    FrameHost& frames_;
    std::ostream& out_;
    int sinkId_ = 0;
    int status_ = 0;
    bool ended_ = false;
    Vec2 lastPress_;
    double frameDuration_;
    AutoplayStyle autoplayStyle_;
    std::optional<Autoplay> autoplay_;
};

}  // namespace rs
