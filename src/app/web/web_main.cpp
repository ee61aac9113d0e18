// railstop in a browser page: the window front end on the page's canvas, frames paced by the
// display, the save kept in the browser's storage (IndexedDB) by the page (dist/web/).
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>

#include "app/front_ends.h"
#include "app/game_host.h"
#include "app/options.h"
#include "app/script_driver.h"
#include "core/player_state.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

// The page's side of the game: see dist/web/pre.js.
EM_JS(void, copySaveToBrowser, (), { Module.railstopCopySave(); });
EM_JS(int, takeBackPresses, (), {
    const presses = Module.railstopBackPresses | 0;
    Module.railstopBackPresses = 0;
    return presses;
});
EM_JS(void, tellFirstFrame, (), { Module.railstopFirstFrame(); });
EM_JS(void, tellState, (const char* scene, int coins),
      { Module.railstopState(UTF8ToString(scene), coins); });
// A line the page asks (malloc'd), or null.
EM_JS(char*, takeQuestion, (), {
    const line = Module.railstopQuestion;
    Module.railstopQuestion = null;
    return line ? stringToNewUTF8(line) : 0;
});
EM_JS(void, answer, (const char* text), { Module.railstopAnswer(UTF8ToString(text)); });

// A question's frames: there are none, a question only looks.
class NoFrames final : public rs::FrameHost {
public:
    bool step(const rs::FrameInput&) override { return false; }
    bool screenshot(const std::string&) override { return false; }
};

// What the page may read of the game (dist/web/index.html, window.railstop): the scene and the
// coins as they change, and between two frames the answer to one line, either the scripted
// driver's `print` commands or `where NAME`, the page pixel NAME takes a tap at.
class PageView {
public:
    void afterFrame(rs::GameHost& game) {
        rs::Engine& engine = game.engine();
        const std::string& scene = engine.scene().name();
        int coins = engine.store().getInt(rs::keys::kMoney);
        if (scene != scene_ || coins != coins_) {
            scene_ = scene;
            coins_ = coins;
            tellState(scene_.c_str(), coins_);
        }
        std::unique_ptr<char, decltype(&std::free)> asked(takeQuestion(), &std::free);
        if (asked) answer(reply(game, asked.get()).c_str());
    }

private:
    static std::string reply(rs::GameHost& game, std::string_view line) {
        constexpr std::string_view kWhere = "where ";
        if (line.starts_with(kWhere)) {
            rs::Engine& engine = game.engine();
            rs::Object* object = engine.scene().find(line.substr(kWhere.size()));
            auto point = object ? engine.tapPoint(*object) : std::nullopt;
            if (!point) return "none";
            return std::to_string(point->x) + " " + std::to_string(point->y);
        }
        if (!line.starts_with("print ")) return "only print and where are answered";
        std::ostringstream out;
        NoFrames none;
        rs::ScriptDriver driver(game, none, out, 1.0 / 60);
        driver.execute(std::string(line), 1);
        return out.str();
    }

    std::string scene_;
    int coins_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    rs::ParseResult parsed = rs::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << '\n';
        return 2;
    }
    // The save is in its usual place, which the page has put on the browser's storage.
    const rs::Options& options = parsed.options;
    rs::Log log;

    // These live as long as the page: runWindow never returns here.
    bool commitDue = false;
    bool backHeld = false;
    bool drewFirst = false;
    PageView view;
    rs::WindowHooks hooks;
    // The browser's back button is the phone's back key: down in one frame, up in the next.
    hooks.beforeFrame = [&backHeld](rs::FrameInput& input) {
        if (backHeld) {
            input.backUp = true;
            backHeld = false;
        } else if (takeBackPresses() > 0) {
            input.backDown = true;
            backHeld = true;
        }
    };
    hooks.afterFrame = [&](rs::GameHost& game) {
        if (!drewFirst) {
            // From here on the store says when a commit has reached the file, and the page then
            // copies the file to the browser's storage once the frame is done. What the start
            // wrote (a new save, a mended one) is copied after this first frame.
            drewFirst = true;
            commitDue = true;
            game.engine().store().setCommitListener([&commitDue] { commitDue = true; });
            tellFirstFrame();
        }
        if (commitDue) {
            commitDue = false;
            copySaveToBrowser();
        }
        view.afterFrame(game);
    };
    return rs::runWindow(options, log, hooks);
}
