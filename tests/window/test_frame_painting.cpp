// The frame painted as rows of pixels of our own looks as the same frame drawn as triangles through
// SDL's rasterizer: every screen of the game, by day and at night, at the phone's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/player_state.h"
#include "game_screen.h"
#include "platform/engine.h"
#include "platform/sdl/renderer.h"
#include "scenery/day_and_night_change.h"
#include "scenes/game.h"
#include "software_target.h"

namespace rs {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// What tells the two pictures apart.
struct Difference {
    int largest = 0;       // the largest difference of a channel
    double differing = 0;  // the share of pixels with a channel apart by more than kClose
    double farApart = 0;   // the share with a channel apart by more than kFar
    static constexpr int kClose = 6;
    static constexpr int kFar = 48;
};

Difference compare(const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b) {
    Difference d;
    size_t close = 0, far = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = std::max(
            {std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
        d.largest = std::max(d.largest, most);
        close += most > Difference::kClose;
        far += most > Difference::kFar;
    }
    d.differing = double(close) / double(a.size());
    d.farApart = double(far) / double(a.size());
    return d;
}

// SDL's rasterizer and ours differ at the edges of shapes (which pixel a sample point exactly on
// an edge goes to, sub-pixel rounding), at SDL's seams between the cells of a nine-slice and by a
// step of rounding in blended and interpolated colours. Each screen's limits are a quarter over
// what was measured on it: a span one pixel short, or the interface a pixel to the side, goes
// well past them.
struct Screen {
    const char* name;
    const char* scene;
    bool night;
    double mostDiffering, mostFarApart;  // shares of the screen's pixels
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

class PaintedFrames : public testing::GameScreenTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        ASSERT_NE(rows.renderer(), nullptr) << SDL_GetError();
        ASSERT_NE(triangles.renderer(), nullptr) << SDL_GetError();
        writeFirstRunState(store);
        store.setString(keys::kTip, "Seen");
        ownPainting = std::make_unique<FrameRenderer>(rows.renderer(), testing::interfaceFont(),
                                                      log, FramePainting::Automatic);
        sdlPainting = std::make_unique<FrameRenderer>(
            triangles.renderer(), testing::interfaceFont(), log, FramePainting::Triangles);
        ASSERT_TRUE(ownPainting->paintsRows());
        ASSERT_FALSE(sdlPainting->paintsRows());
        engine.setScreenSize(kWidth, kHeight);
    }

    // Plays the menu on in long frames until night has fallen and the lanterns are lit; a scene
    // opened then catches up with the cycle.
    void waitForNight() {
        auto* cycle = engine.scene().findComponent<DayAndNightChange>();
        ASSERT_NE(cycle, nullptr);
        for (int i = 0; i < 4000 && !cycle->Darkens(); ++i) engine.frame(0.25);
        ASSERT_TRUE(cycle->Darkens());
        for (int i = 0; i < 40; ++i) engine.frame(0.25);
    }

    void open(const Screen& screen) {
        if (screen.night) waitForNight();
        if (std::string(screen.scene) == "Game")
            ASSERT_TRUE(startRunFromMenu(engine));
        else
            ASSERT_TRUE(engine.loadSceneNow(screen.scene));
        for (int i = 0; i < 90; ++i) engine.frame(1.0 / 60);
        engine.buildDrawList(list);
    }

    Difference paintBoth() {
        ownPainting->draw(list, kWidth, kHeight);
        sdlPainting->draw(list, kWidth, kHeight);
        return compare(rows.read(), triangles.read());
    }

    testing::SoftwareTarget rows{kWidth, kHeight}, triangles{kWidth, kHeight};
    std::unique_ptr<FrameRenderer> ownPainting, sdlPainting;
    DrawList list;
};

TEST_P(PaintedFrames, LooksAsSdlsRasterizerDrawsIt) {
    open(GetParam());
    if (GetParam().night) {
        EXPECT_LT(list.lightIntensity, 0.6f) << "night has fallen";
    }
    Difference d = paintBoth();
    EXPECT_LE(d.differing, GetParam().mostDiffering) << "largest " << d.largest;
    EXPECT_LE(d.farApart, GetParam().mostFarApart) << "largest " << d.largest;
}

INSTANTIATE_TEST_SUITE_P(Screens, PaintedFrames,
                         ::testing::Values(  // measured: differing, far apart
                             Screen{"MenuByDay", "Menu", false, 0.0205, 0.014},    // 1.64 %, 1.11 %
                             Screen{"MenuAtNight", "Menu", true, 0.0217, 0.0095},  // 1.73 %, 0.76 %
                             // The depot and the shop are lit the same at any hour.
                             Screen{"Depot", "Create Train", false, 0.0135, 0.0016},  // 1.08, 0.13
                             Screen{"Shop", "Shop", false, 0.020, 0.0038},            // 1.59, 0.30
                             Screen{"RunByDay", "Game", false, 0.0165, 0.004},        // 1.32, 0.32
                             Screen{"RunAtNight", "Game", true, 0.0109, 0.0005}),     // 0.87, 0.01
                         [](const ::testing::TestParamInfo<Screen>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace rs
