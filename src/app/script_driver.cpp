// The scripted driver's commands.
#include "app/script_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>

#include "platform/field_printer.h"
#include "platform/ui.h"

namespace rs {

namespace {

// The most one command may advance: longer waits are surely typos, and would never return.
constexpr double kMaxWaitSeconds = 3600;
// This cap is separate from the one on seconds: at 60 frames a second, 1000000 frames come to
// about 16667 seconds, so `frames` may go well past what a single `wait` can.
constexpr int kMaxFrames = 1000000;
// A screen point further off the screen than this many pixels is as far off as it gets: held
// here, every coordinate stays well inside what the pointer's floats, and anything worked out
// from them, can hold.
constexpr double kFarOffScreen = 1e6;

// Clamps while the value is still a double, before it is narrowed to float: `tap-at 1e300 5`
// becomes the point (1000000, 5). Callers pass values from number(), which has already turned away
// NaN and infinity.
Vec2 screenPoint(double x, double y) {
    auto held = [](double v) {
        return static_cast<float>(std::clamp(v, -kFarOffScreen, kFarOffScreen));
    };
    return {held(x), held(y)};
}

// The whole word must be a number: strtod stops at the first character it cannot use, so "1.5x"
// leaves *end at 'x' and is rejected. "nan", "inf" and overflowing values such as "1e999" fail the
// isfinite test.
std::optional<double> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Base 10 and whole words only: "010" is 10, while "2.5" and "0x10" stop parsing early and are
// rejected. The caller checks the sign.
std::optional<int> integer(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::string fixed3(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    std::string out = buffer;
    // A tiny negative such as -0.0002 rounds to "-0.000"; dropping the sign keeps printed
    // positions from differing over the sign of a zero.
    if (out == "-0.000") out = "0.000";
    return out;
}

std::string position(const Object& o) {
    Vec3 p = o.transform().position();
    return fixed3(p.x) + " " + fixed3(p.y) + " " + fixed3(p.z);
}

}  // namespace

// The game, the frame host and the stream are held by reference and must outlive the driver.
// `frameDuration` must match what the host advances per frame, since drags and the autoplayer are
// timed by it.
ScriptDriver::ScriptDriver(GameHost& game, FrameHost& frames, std::ostream& out,
                           double frameDuration)
    : game_(game), frames_(frames), out_(out), frameDuration_(frameDuration) {
    // Log lines go through say() like the answers, so both appear in the output in the order they
    // happened. The sink captures `this`, which ties it to this one object.
    sinkId_ = game_.log().addSink([this](LogLevel level, std::string_view text) {
        say("log " + std::string(logLevelName(level)) + ": " + std::string(text));
    });
}

ScriptDriver::~ScriptDriver() {
    // Without this the log would keep calling a sink whose driver is gone.
    game_.log().removeSink(sinkId_);
}

void ScriptDriver::say(const std::string& text) {
    out_ << text << '\n';
}

// Returns nullopt only for an unclosed quote; a blank or comment-only line gives an empty list.
// For example, `tap "Play button" # go` gives the two words tap and Play button. An empty pair of
// quotes still counts as a word.
std::optional<std::vector<std::string>> ScriptDriver::split(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            // A '#' opens a comment only where a new word would begin, so the index in `@Door#2`
            // stays part of its word.
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // There are no escapes: the next quote always closes the word, so a quoted word cannot
            // contain one.
            std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return std::nullopt;
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            // Only white space ends a bare word; a quote or '#' in its middle is an ordinary
            // character.
            std::size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

int ScriptDriver::runFile(const std::string& path) {
    if (path == "-") return run(std::cin);
    std::ifstream file(path);
    if (!file) {
        std::cerr << "railstop: cannot read script '" << path << "'\n";
        return 2;
    }
    return run(file);
}

int ScriptDriver::run(std::istream& script) {
    std::string line;
    int lineNumber = 0;
    while (std::getline(script, line)) {
        // Blank and comment lines are counted too, so the number in an error message matches the
        // line in the script.
        ++lineNumber;
        bool goOn = execute(line, lineNumber);
        // Flushed after each line, so that a program feeding commands through a pipe can read one
        // answer before it sends the next command.
        out_.flush();
        if (!goOn) break;
    }
    out_.flush();
    return status_;
}

// Always returns false, so a command can end with `return error(...)` and stop the script. Nothing
// sets status_ back to 0 afterwards.
bool ScriptDriver::error(int line, const std::string& why) {
    say("script error line " + std::to_string(line) + ": " + why);
    status_ = 2;
    return false;
}

void ScriptDriver::setAutoplay(bool on, AutoplayStyle style) {
    // The style is stored first because switchAutoplay builds the player from it. A player that is
    // already running keeps the style it was built with.
    autoplayStyle_ = std::move(style);
    switchAutoplay(on);
}

void ScriptDriver::switchAutoplay(bool on) {
    // A repeated `on` leaves the running player and its state alone; `off` followed by `on` builds
    // a fresh one.
    if (on && !autoplay_) autoplay_.emplace(autoplayStyle_);
    if (!on) autoplay_.reset();
}

// The one place that steps the host, so the autoplayer gets its turn in every frame, whichever
// command asked for it. Once the host reports the end, ended_ stays set and no further step is
// made.
bool ScriptDriver::frame(const FrameInput& input) {
    if (ended_) return false;
    FrameInput merged = input;
    if (autoplay_) {
        FrameInput played = autoplay_->next(game_.engine(), frameDuration_);
        // The autoplayer's pointer events are added after the script's own, so both act in the
        // same frame.
        merged.pointer.insert(merged.pointer.end(), played.pointer.begin(), played.pointer.end());
        merged.backDown = merged.backDown || played.backDown;
        merged.backUp = merged.backUp || played.backUp;
    }
    if (!frames_.step(merged)) ended_ = true;
    return !ended_;
}

// Waits on the game clock, against a target fixed at the start so that rounding does not build up.
// The 1e-9 slack matters when many steps of 1/60 add up to a hair under the target: without it one
// extra frame would run. `wait 0` runs no frame.
bool ScriptDriver::advanceSeconds(double seconds) {
    Engine& engine = game_.engine();
    double target = engine.time().time + seconds;
    while (engine.time().time < target - 1e-9)
        if (!frame()) return false;
    return true;
}

Object* ScriptDriver::resolve(const std::string& name) const {
    Scene& scene = game_.engine().scene();
    // Only names starting with '@' are taken apart; a '#' in a plain object name is part of that
    // name.
    if (name.empty() || name[0] != '@') return scene.find(name);
    std::size_t hash = name.find('#');
    if (hash == std::string::npos) return scene.findWithComponent(name.substr(1));
    // "@COMPONENT#N": the N-th live object carrying it, active or not, in creation order.
    auto index = integer(name.substr(hash + 1));
    // A bad or negative index counts as nothing found, not as a script error.
    if (!index || *index < 0) return nullptr;
    std::string type = name.substr(1, hash - 1);
    int seen = 0;
    for (auto& o : scene.objects()) {
        if (o->pendingRemoval() || !o->getComponentByName(type)) continue;
        // `seen` grows only for objects that match, so N counts from 0: `@Door#2` is the third
        // object with that component.
        if (seen++ == *index) return o.get();
    }
    return nullptr;
}

namespace {
FrameInput pointerAt(PointerEvent::Kind kind, Vec2 point) {
    FrameInput input;
    input.pointer.push_back({kind, point});
    return input;
}
}  // namespace

// Looks at the scene as it is now, so callers ask before running the frame whose input may change
// it.
std::string ScriptDriver::hitName(Vec2 point) const {
    Object* hit = game_.engine().hitTest(point);
    return hit ? rs::quoted(hit->name) : "none";
}

// A tap takes two frames, press then release. The hit is read before the press but reported after
// it, so log lines caused by the press come ahead of the answer. lastPress_ is not touched, so a
// later `release` does not refer to this tap.
bool ScriptDriver::tapAt(Vec2 point, const std::string& label) {
    std::string hit = hitName(point);
    if (!frame(pointerAt(PointerEvent::Kind::Press, point))) return false;
    say(label + " -> " + hit);
    return frame(pointerAt(PointerEvent::Kind::Release, point));
}

// Leaves the pointer down and remembers where, for `release`. Unlike a tap, the answer is printed
// before the press frame and its log lines.
bool ScriptDriver::pressAt(Vec2 point, const std::string& label) {
    lastPress_ = point;
    say(label + " -> " + hitName(point));
    return frame(pointerAt(PointerEvent::Kind::Press, point));
}

bool ScriptDriver::dragAlong(Vec2 from, Vec2 to, double seconds, const std::string& label) {
    // Pressed in one frame, then moved a step each frame over `seconds`, released at the end.
    int steps = std::max(1, static_cast<int>(std::ceil(seconds / frameDuration_ - 1e-9)));
    say(label + " -> " + hitName(from));
    if (!frame(pointerAt(PointerEvent::Kind::Press, from))) return false;
    for (int k = 1; k <= steps; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(steps);
        FrameInput input = pointerAt(PointerEvent::Kind::Move, from + (to - from) * t);
        // The last move and the release share a frame, so a drag of 30 steps takes 31 frames with
        // its press.
        if (k == steps) input.pointer.push_back({PointerEvent::Kind::Release, to});
        if (!frame(input)) return false;
    }
    lastPress_ = to;
    return true;
}

bool ScriptDriver::execute(const std::string& line, int lineNumber) {
    auto parsed = split(line);
    if (!parsed) return error(lineNumber, "unclosed quote");
    auto& w = *parsed;
    if (w.empty()) return true;
    const std::string& command = w[0];
    // The word count is part of matching a command: `wait 1 2` fits no branch and falls through to
    // the unknown command error at the end.
    auto need = [&](std::size_t n) { return w.size() == n; };
    Engine& engine = game_.engine();

    auto tooLong = [&](const std::string& what) {
        return error(lineNumber, what + " is longer than the limit of " +
                                     formatNumber(kMaxWaitSeconds) + " seconds");
    };
    if (command == "wait" && need(2)) {
        auto s = number(w[1]);
        if (!s || *s < 0) return error(lineNumber, "bad number '" + w[1] + "'");
        if (*s > kMaxWaitSeconds) return tooLong("wait " + w[1]);
        return advanceSeconds(*s);
    }
    if (command == "frames" && need(2)) {
        auto n = integer(w[1]);
        if (!n || *n < 0) return error(lineNumber, "bad number '" + w[1] + "'");
        if (*n > kMaxFrames)
            return error(lineNumber, "frames " + w[1] + " is more than the limit of " +
                                         std::to_string(kMaxFrames));
        for (int i = 0; i < *n; ++i)
            if (!frame()) return false;
        return true;
    }
    if ((command == "tap" || command == "press") && need(2)) {
        Object* target = resolve(w[1]);
        auto point = target ? engine.tapPoint(*target) : std::nullopt;
        std::string label = command + " " + rs::quoted(w[1]);
        // A target that is missing or has no tap point is an answer, not an error: no frame runs
        // and the script goes on.
        if (!point) {
            say(label + " -> none");
            return true;
        }
        return command == "tap" ? tapAt(*point, label) : pressAt(*point, label);
    }
    if ((command == "tap-at" || command == "press-at") && need(3)) {
        auto x = number(w[1]), y = number(w[2]);
        if (!x || !y) return error(lineNumber, "bad number in '" + line + "'");
        Vec2 point = screenPoint(*x, *y);
        std::string label = command + " " + w[1] + " " + w[2];
        return command == "tap-at" ? tapAt(point, label) : pressAt(point, label);
    }
    if (command == "drag" && need(6)) {
        auto x1 = number(w[1]), y1 = number(w[2]), x2 = number(w[3]), y2 = number(w[4]);
        auto seconds = number(w[5]);
        if (!x1 || !y1 || !x2 || !y2 || !seconds || *seconds < 0)
            return error(lineNumber, "bad number in '" + line + "'");
        if (*seconds > kMaxWaitSeconds) return tooLong("drag over " + w[5] + " seconds");
        return dragAlong(screenPoint(*x1, *y1), screenPoint(*x2, *y2), *seconds,
                         "drag " + w[1] + " " + w[2] + " " + w[3] + " " + w[4] + " " + w[5]);
    }
    if (command == "release" && need(1))
        return frame(pointerAt(PointerEvent::Kind::Release, lastPress_));
    if ((command == "key" || command == "keydown" || command == "keyup") && need(2)) {
        if (w[1] != "back") return error(lineNumber, "unknown key '" + w[1] + "'");
        FrameInput input;
        // `key` and `keydown` both press here; only `key` adds the release, in a frame of its own.
        // After `keydown` the script must send `keyup` itself.
        input.backDown = command != "keyup";
        input.backUp = command == "keyup";
        if (!frame(input)) return false;
        if (command == "key") {
            FrameInput up;
            up.backUp = true;
            return frame(up);
        }
        return true;
    }
    if (command == "print" && w.size() >= 2) return printCommand(w, lineNumber);
    if (command == "set" && w.size() >= 3) return setCommand(w, lineNumber);
    if (command == "screenshot" && need(2)) {
        // A host that cannot take pictures, such as the headless one, only gets this line; the
        // script continues.
        if (!frames_.screenshot(w[1])) say("screenshot " + rs::quoted(w[1]) + " unavailable");
        return true;
    }
    if (command == "autoplay" && need(2) && (w[1] == "on" || w[1] == "off")) {
        switchAutoplay(w[1] == "on");
        return true;
    }
    if (command == "service-faults" && need(2)) {
        std::string why;
        if (!parseServiceFaults(w[1], game_.services().faults, why)) return error(lineNumber, why);
        return true;
    }
    // Stops the script as an error does, but leaves status_ alone, so a run ended by `quit`
    // returns 0.
    if (command == "quit" && need(1)) return false;
    return error(lineNumber, "unknown command '" + line + "'");
}

// Runs no frame, so it can also answer between two frames of a running game. Something not found
// prints "none" and the script goes on; an unknown subject or a wrong word count is an error.
bool ScriptDriver::printCommand(const std::vector<std::string>& w, int lineNumber) {
    Engine& engine = game_.engine();
    Scene& scene = engine.scene();
    const std::string& what = w[1];
    auto need = [&](std::size_t n) { return w.size() == n; };
    if (what == "scene" && need(2)) {
        say("scene " + rs::quoted(scene.name()));
    } else if (what == "screen" && need(2)) {
        say("screen " + std::to_string(engine.screenWidth()) + " " +
            std::to_string(engine.screenHeight()));
    } else if (what == "time" && need(2)) {
        say("time " + formatNumber(engine.time().time));
    } else if (what == "int" && need(3)) {
        say("int " + rs::quoted(w[2]) + " " + std::to_string(engine.store().getInt(w[2])));
    } else if (what == "str" && need(3)) {
        say("str " + rs::quoted(w[2]) + " " + rs::quoted(engine.store().getString(w[2])));
    } else if (what == "pos" && need(3)) {
        Object* o = resolve(w[2]);
        say("pos " + rs::quoted(w[2]) + " " + (o ? position(*o) : "none"));
    } else if (what == "active" && need(3)) {
        // Plain names go through findAny here, where resolve() would use find. For an empty quoted
        // name w[2][0] reads the terminating null, so it takes the findAny branch too.
        Object* o = w[2][0] == '@' ? resolve(w[2]) : scene.findAny(w[2]);
        say("active " + rs::quoted(w[2]) + " " +
            (o ? (o->activeInHierarchy() ? "true" : "false") : "none"));
    } else if (what == "text" && need(3)) {
        Object* o = w[2][0] == '@' ? resolve(w[2]) : scene.findAny(w[2]);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        say("text " + rs::quoted(w[2]) + " " + (t ? rs::quoted(t->text) : "none"));
    } else if (what == "count" && need(3)) {
        say("count " + rs::quoted(w[2]) + " " + std::to_string(scene.count(w[2])));
    } else if (what == "each" && need(3)) {
        // Lists every object of that name, inactive ones included, then the total. The closing
        // line is printed even for 0, so a reader knows where the list ends.
        int n = 0;
        for (auto& o : scene.objects()) {
            if (o->name != w[2]) continue;
            ++n;
            say("pos " + rs::quoted(w[2]) + " " + position(*o) + " " +
                (o->activeInHierarchy() ? "true" : "false"));
        }
        say("each " + rs::quoted(w[2]) + " " + std::to_string(n));
    } else if (what == "field" && need(5)) {
        Object* o = w[2][0] == '@' ? resolve(w[2]) : scene.find(w[2]);
        // Only a plain name gets this second search; an '@' name has already had its full lookup
        // in resolve().
        if (!o && w[2][0] != '@') o = scene.findAny(w[2]);
        Component* c = o ? o->getComponentByName(w[3]) : nullptr;
        // A missing object, component or field each ends in the same "none".
        auto value = c ? printField(*c, w[4]) : std::nullopt;
        say("field " + rs::quoted(w[2]) + " " + w[3] + " " + w[4] + " " + value.value_or("none"));
    } else if (what == "static" && need(4)) {
        auto value = printStaticField(engine, w[2], w[3]);
        say("static " + w[2] + " " + w[3] + " " + value.value_or("none"));
    } else {
        return error(lineNumber, "unknown print '" + what + "'");
    }
    return true;
}

// Writes straight into the running game's store or clock, without running a frame. A value that
// does not parse is reported before anything is changed.
bool ScriptDriver::setCommand(const std::vector<std::string>& w, int lineNumber) {
    Engine& engine = game_.engine();
    if (w[1] == "int" && w.size() == 4) {
        auto value = integer(w[3]);
        if (!value) return error(lineNumber, "bad number '" + w[3] + "'");
        engine.store().setInt(w[2], *value);
    } else if (w[1] == "str" && w.size() == 4) {
        engine.store().setString(w[2], w[3]);
    } else if (w[1] == "date" && w.size() == 3) {
        DateTime moment;
        if (!parseDateTime(w[2], moment.year, moment.month, moment.day, moment.hour, moment.minute))
            return error(lineNumber, "bad date '" + w[2] + "'");
        engine.setLocalDate(moment);
    } else {
        return error(lineNumber, "unknown set '" + w[1] + "'");
    }
    return true;
}

}  // namespace rs
