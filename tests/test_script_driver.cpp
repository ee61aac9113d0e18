// The scripted driver in process, on a small scene of its own: naming objects and dragging.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_host.h"
#include "app/script_driver.h"
#include "engine_fixture.h"
#include "platform/ui.h"
#include "scratch.h"

namespace rs {
namespace {

using testing::Recorder;

class DriverRig {
public:
    DriverRig() : game(options(), log), frames(game.engine(), 60) {
        game.engine().registerScene("Driver Test", [this](Engine&, Scene& scene) { build(scene); });
        game.engine().loadSceneNow("Driver Test");
    }
    static Options options() {
        Options o;
        o.headless = true;
        o.store = testing::freshDirectory("driver") + "/save.db";
        return o;
    }
    // Runs the script and returns its answers, one a line (log lines left out).
    std::vector<std::string> run(const std::string& script) {
        std::ostringstream out;
        ScriptDriver driver(game, frames, out, 1.0 / 60);
        std::istringstream in(script);
        status = driver.run(in);
        std::vector<std::string> lines;
        std::istringstream answers(out.str());
        for (std::string line; std::getline(answers, line);)
            if (line.rfind("log ", 0) != 0) lines.push_back(line);
        return lines;
    }

    Log log;
    GameHost game;
    HeadlessHost frames;
    std::vector<std::string> events;
    int status = -1;

private:
    void build(Scene& scene) {
        Object& root = scene.create("Canvas");
        root.addComponent<Canvas>();
        root.addComponent<RectTransform>();
        auto label = [&](const char* name, const char* text) -> Object& {
            Object& o = root.createChild(name);
            o.addComponent<RectTransform>();
            o.addComponent<Text>().text = text;
            return o;
        };
        Object& first = label("First", "one");
        label("Second", "two").setActive(false);
        Object& third = label("Third", "three");
        // Moved under a later object: still the first carrying a text.
        first.setParent(&third);

        Object& viewObject = root.createChild("View");
        viewObject.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {800, 1000});
        viewObject.addComponent<Image>();
        auto& list = viewObject.addComponent<ScrollView>();
        list.horizontal = false;
        list.vertical = true;
        list.inertia = false;
        Object& content = viewObject.createChild("Content");
        list.content = content.addComponent<RectTransform>();
        list.content->place({0.5f, 1}, {0, 0}, {800, 3000}, {0.5f, 1});
        Object& tile = content.createChild("Tile");
        tile.addComponent<RectTransform>().place({0.5f, 1}, {0, -150}, {600, 300});
        tile.addComponent<Image>();
        tile.addComponent<Recorder>("tile", &events);
    }
};

TEST(ScriptDriverTest, ComponentNamesCountLiveObjectsInCreationOrder) {
    DriverRig rig;
    auto lines = rig.run(
        "print text @Text\n"
        "print text @Text#0\n"
        "print text @Text#1\n"
        "print active @Text#1\n"
        "print text @Text#2\n"
        "print text @Text#3\n"
        "print text @Text#-1\n"
        "print text @Text#x\n"
        "print pos @Nothing#0\n");
    EXPECT_EQ(rig.status, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "text \"@Text\" \"one\"",
                         "text \"@Text#0\" \"one\"",
                         "text \"@Text#1\" \"two\"",  // inactive objects count too
                         "active \"@Text#1\" false",
                         "text \"@Text#2\" \"three\"",
                         "text \"@Text#3\" none",
                         "text \"@Text#-1\" none",
                         "text \"@Text#x\" none",
                         "pos \"@Nothing#0\" none",
                     }));
}

TEST(ScriptDriverTest, ADragMovesTheListOverItsTimeAndTapsNothing) {
    DriverRig rig;
    auto lines = rig.run(
        "print time\n"
        "drag 270 305 270 205 0.2\n"
        "print time\n"
        "print field Content RectTransform anchoredPosition\n"
        "print field @ScrollView#0 ScrollView dragging\n"
        "tap Tile\n");
    EXPECT_EQ(rig.status, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "time 0",
                         "drag 270 305 270 205 0.2 -> \"Tile\"",
                         // The press takes a frame; the moves 0.2 s of frames after it.
                         "time 0.216667",
                         // 100 pixels up is 200 units of a canvas at half scale.
                         "field \"Content\" RectTransform anchoredPosition 0 200 0",
                         "field \"@ScrollView#0\" ScrollView dragging false",
                         // The tile's middle has gone up out of the list's view: a part
                         // of a list that is not seen takes no tap.
                         "tap \"Tile\" -> none",
                     }));
    // The drag pressed and released the tile without a click.
    EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "tile:click"), 0);
    EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "tile:press"), 1);
    EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "tile:release"), 1);
}

// Numbers a script may give a pointer command: out of range, a script error that advances
// nothing; any finite coordinate, a point on or off the screen.
struct PointerCase {
    const char* script;
    int status;
    const char* lastAnswer;
};

const PointerCase kPointerCases[] = {
    {"drag 1 2 3 four 0.5", 2, "script error line 1: bad number in 'drag 1 2 3 four 0.5'"},
    {"drag 1 2 3 4 -1", 2, "script error line 1: bad number in 'drag 1 2 3 4 -1'"},
    {"drag 1 2 3 4 inf", 2, "script error line 1: bad number in 'drag 1 2 3 4 inf'"},
    {"drag nan 2 3 4 1", 2, "script error line 1: bad number in 'drag nan 2 3 4 1'"},
    // Longer than a wait may be: it would never return, or overflow its count of frames.
    {"drag 1 2 3 4 3600.01", 2,
     "script error line 1: drag over 3600.01 seconds is longer than the limit of 3600 seconds"},
    {"drag 1 2 3 4 30000000", 2,
     "script error line 1: drag over 30000000 seconds is longer than the limit of 3600 seconds"},
    {"drag 1 2 3 4 1e12", 2,
     "script error line 1: drag over 1e12 seconds is longer than the limit of 3600 seconds"},
    {"wait 3601", 2, "script error line 1: wait 3601 is longer than the limit of 3600 seconds"},
    {"drag 270 305 270 205 0", 0, "drag 270 305 270 205 0 -> \"Tile\""},
    {"drag -1e300 1647 0 1398 0.1", 0, "drag -1e300 1647 0 1398 0.1 -> none"},
    {"tap-at 1e300 -1e300", 0, "tap-at 1e300 -1e300 -> none"},
    {"press-at -1e300 400\nrelease", 0, "press-at -1e300 400 -> none"},
    // Dragged to a million pixels above the screen: 1,000,305 pixels up, twice as many units of
    // the canvas at half scale.
    {"drag 270 305 270 -1e300 0.1\nprint field Content RectTransform anchoredPosition", 0,
     "field \"Content\" RectTransform anchoredPosition 0 2.00061e+06 0"},
};

void PrintTo(const PointerCase& c, std::ostream* out) {
    *out << c.script;
}

class PointerNumbersTest : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerNumbersTest, AreRefusedOrHeldOnOrOffTheScreen) {
    const PointerCase& c = GetParam();
    DriverRig rig;
    auto lines = rig.run(std::string(c.script) + "\nprint time\n");
    EXPECT_EQ(rig.status, c.status);
    ASSERT_FALSE(lines.empty());
    if (c.status != 0) {
        EXPECT_EQ(lines, std::vector<std::string>{c.lastAnswer}) << "nothing ran before";
        EXPECT_EQ(rig.game.engine().time().frameCount, 0);
        return;
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], c.lastAnswer);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerNumbersTest, ::testing::ValuesIn(kPointerCases));

}  // namespace
}  // namespace rs
