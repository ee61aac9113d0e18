// Day and night, clouds, the menu's goods trains and the sliding panels, through the real scenes on
// the deterministic clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "game_fixture.h"
#include "platform/camera.h"
#include "platform/light.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/sky.h"
#include "platform/ui.h"
#include "run/check_points.h"
#include "run/continuation_game.h"
#include "run/controller_lw.h"
#include "run_binary.h"
#include "scenery/arriving_train_background.h"
#include "scenery/day_and_night_change.h"
#include "scenery/move_clouds.h"
#include "scenery/move_train_background.h"
#include "scenery/scrool_objects.h"
#include "scenes/catalogue.h"
#include "scenes/scenery_tuning.h"
#include "scenes/train_templates.h"

namespace rs {
namespace {

using testing::GameFixture;

class SceneryFixture : public GameFixture {
public:
    void frameAt(double fps, int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / fps);
    }
    DayAndNightChange& cycle() { return *engine.scene().findComponent<DayAndNightChange>(); }
    Light& sun() { return *cycle().sun; }
    std::vector<Light*> lanterns() {
        std::vector<Light*> out;
        for (auto& ref : cycle().lanterns)
            if (ref) out.push_back(ref->getComponent<Light>());
        return out;
    }
    std::vector<Object*> named(const std::string& name) {
        std::vector<Object*> out;
        for (auto& o : engine.scene().objects())
            if (o->name == name && !o->pendingRemoval()) out.push_back(o.get());
        return out;
    }
    int backgroundTrains() { return engine.scene().count("Background Train"); }
    Object* backgroundTrain() { return engine.scene().findAny("Background Train"); }
};

// The bands by the dome's turn, with their edges where |sin(angle / 2)| is 0.6 and 0.9.
enum class Band { Day, Dusk, Night, Dawn };
Band bandAt(float degrees) {
    if (degrees < 73.74f || degrees > 286.26f) return Band::Day;
    if (degrees < 128.32f) return Band::Dusk;
    if (degrees <= 231.68f) return Band::Night;
    return Band::Dawn;
}
bool nearAnEdge(float degrees) {
    for (float edge : {0.f, 73.74f, 128.32f, 231.68f, 286.26f, 360.f})
        if (std::fabs(degrees - edge) < 0.05f) return true;
    return false;
}

float towards(float before, float after, float target) {
    return std::fabs(after - target) - std::fabs(before - target);
}

class CycleAtFrameRate : public SceneryFixture, public ::testing::TestWithParam<double> {};

// A whole turn, frame by frame: each band moves the sun and the lanterns towards its own target
// and nothing else, and night falls and lifts only in the night and day bands.
TEST_P(CycleAtFrameRate, EveryFrameFollowsTheBandOfTheDomesTurn) {
    const double fps = GetParam();
    engine.loadSceneNow("Menu");
    cycle().speedDome = 12;  // a whole turn in 30 seconds
    bool darkensBefore = false;
    int framesSeen[4] = {};
    for (int frame = 0; frame < static_cast<int>(31 * fps); ++frame) {
        float sunBefore = sun().intensity, lanternBefore = lanterns().front()->intensity;
        frameAt(fps);
        float angle = cycle().domeAngle();
        if (nearAnEdge(angle)) {
            darkensBefore = cycle().Darkens();
            continue;
        }
        Band band = bandAt(angle);
        ++framesSeen[static_cast<int>(band)];
        float sunNow = sun().intensity, lanternNow = lanterns().front()->intensity;
        SCOPED_TRACE(::testing::Message() << "angle " << angle);
        switch (band) {
            case Band::Day:
                EXPECT_FALSE(cycle().Darkens());
                EXPECT_LE(towards(sunBefore, sunNow, 1), 0);
                EXPECT_LE(towards(lanternBefore, lanternNow, 0), 0);
                break;
            case Band::Dusk:
                EXPECT_EQ(cycle().Darkens(), darkensBefore) << "only night and day change it";
                EXPECT_FALSE(cycle().Darkens());
                EXPECT_LE(sunNow, sunBefore);
                EXPECT_EQ(lanternNow, lanternBefore);
                break;
            case Band::Night:
                EXPECT_TRUE(cycle().Darkens());
                EXPECT_LE(towards(sunBefore, sunNow, DayAndNightChange::kNightSun), 0);
                EXPECT_LE(towards(lanternBefore, lanternNow, DayAndNightChange::kLanternsOn), 0);
                break;
            case Band::Dawn:
                EXPECT_TRUE(cycle().Darkens());
                EXPECT_GE(sunNow, sunBefore);
                EXPECT_EQ(lanternNow, lanternBefore);
                break;
        }
        darkensBefore = cycle().Darkens();
    }
    for (int seen : framesSeen) EXPECT_GT(seen, 0);
}

// The lights' approach takes seconds, not frames: after the same time in the night band the sun
// and the lanterns stand at the same place at any frame rate.
TEST_P(CycleAtFrameRate, TheLightsApproachTheirTargetsAtTheSameRateAtAnyFrameRate) {
    const double fps = GetParam();
    engine.loadSceneNow("Menu");
    cycle().speedDome = 12;
    cycle().speed_sunset_dawn = 0.5f;
    // Night spans 10.69 s to 19.31 s of this cycle; two seconds in:
    while (engine.time().time < 12.69) frameAt(fps);
    float lantern = lanterns().front()->intensity;
    // From 0 at 0.6 a second over about two seconds: 2 (1 - e^(-1.2)) = 1.4.
    EXPECT_NEAR(lantern, 1.4f, 0.12f);
    EXPECT_GT(sun().intensity, 0.05f);
    EXPECT_LT(sun().intensity, DayAndNightChange::kNightSun);
}

INSTANTIATE_TEST_SUITE_P(Fps, CycleAtFrameRate, ::testing::Values(30.0, 60.0, 144.0));

TEST(DayAndNightTest, AStillDomeNeverChangesTheLights) {
    SceneryFixture game;
    game.engine.loadSceneNow("Menu");
    game.cycle().speedDome = 0;
    game.wait(200);
    EXPECT_EQ(game.sun().intensity, 1);
    EXPECT_EQ(game.lanterns().front()->intensity, 0);
    EXPECT_FALSE(game.cycle().Darkens());
}

TEST(DayAndNightTest, LanternsAreLeftAloneWhenTheCycleDoesNotDriveThem) {
    SceneryFixture game;
    game.engine.loadSceneNow("Menu");
    game.cycle().OnOffLight = false;
    game.cycle().speedDome = 12;
    game.lanterns().front()->intensity = 0.7f;
    game.wait(31);
    EXPECT_EQ(game.lanterns().front()->intensity, 0.7f);
    EXPECT_TRUE(game.cycle().Darkens() || game.sun().intensity > DayAndNightChange::kNightSun);
}

TEST(DayAndNightTest, TheCycleCarriesOnAcrossSceneChanges) {
    SceneryFixture game;
    game.engine.loadSceneNow("Menu");
    game.wait(30);
    game.engine.loadSceneNow("Create Train");
    game.wait(20);
    game.engine.loadSceneNow("Game");
    game.frames(1);
    const float speed = game.cycle().speedDome;
    const double expected = std::fmod(speed * game.engine.time().time, 360.0);
    EXPECT_NEAR(game.cycle().domeAngle(), expected, 1e-3);
    auto* material = game.cycle().materialDay_and_Night.get();
    ASSERT_NE(material, nullptr);
    EXPECT_NEAR(material->mainTextureOffset.x, game.cycle().speedMat * game.engine.time().time,
                1e-4);
}

TEST(DayAndNightTest, TheDriverReadsTheNightAndTheSun) {
    std::string dir = testing::scratchDirectory();
    auto result = testing::runRailstop("--headless --store '" + dir + "/save.db'",
                                       "print field @DayAndNightChange DayAndNightChange Darkens\n"
                                       "print field Sun Light intensity\n"
                                       "wait 110\n"
                                       "print field @DayAndNightChange DayAndNightChange Darkens\n"
                                       "print field Sun Light intensity\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(result.has("field \"@DayAndNightChange\" DayAndNightChange Darkens false"));
    EXPECT_TRUE(result.has("field \"Sun\" Light intensity 1"));
    EXPECT_TRUE(result.has("field \"@DayAndNightChange\" DayAndNightChange Darkens true"));
    std::string sun = result.lines.back();
    ASSERT_EQ(sun.rfind("field \"Sun\" Light intensity ", 0), 0u) << sun;
    EXPECT_NEAR(std::stod(sun.substr(sun.rfind(' ') + 1)), DayAndNightChange::kNightSun, 1e-3);
}

// ---- Scenes opened in the middle of the cycle ------------------------------------------------

// The cycle as a player sees it at one moment.
struct CycleMoment {
    float dome = 0, sun = 0, lantern = 0;
    bool darkens = false;
};

CycleMoment momentOf(SceneryFixture& game) {
    return {game.cycle().domeAngle(), game.sun().intensity, game.lanterns().front()->intensity,
            game.cycle().Darkens()};
}

class SceneOpensMidCycle : public ::testing::TestWithParam<double> {
protected:
    // A menu left open from the launch on: the cycle as it runs when nothing interrupts it,
    // frame by frame on the same clock as the scenes under test.
    void recordUnbrokenCycle(double seconds) {
        SceneryFixture menu;
        menu.engine.loadSceneNow("Menu");
        unbroken.push_back(momentOf(menu));
        while (menu.engine.time().time < seconds) {
            menu.frameAt(GetParam());
            unbroken.push_back(momentOf(menu));
        }
    }
    const CycleMoment& unbrokenAt(Engine& engine) {
        auto frame = static_cast<std::size_t>(engine.time().frameCount);
        EXPECT_LT(frame, unbroken.size());
        return unbroken[std::min(frame, unbroken.size() - 1)];
    }
    // Frames until `scene` is the current one: the frame in which it loaded has been drawn from.
    void untilScene(SceneryFixture& game, const std::string& scene) {
        for (int i = 0; i < 10 * GetParam() && game.engine.scene().name() != scene; ++i)
            game.frameAt(GetParam());
        ASSERT_EQ(game.engine.scene().name(), scene);
    }
    void tapAt(SceneryFixture& game, const std::string& name) {
        auto point = game.engine.tapPoint(game.find(name));
        ASSERT_TRUE(point.has_value()) << name;
        testing::tapAt(game.engine, *point, 1.0 / GetParam());
    }
    // What the subject shows now against the unbroken cycle: the dome, the lights and the night,
    // and the sky, the daylight and the lamps the window is given.
    // Returns how many lamps shine.
    std::size_t expectTheUnbrokenCycle(SceneryFixture& game) {
        const CycleMoment& want = unbrokenAt(game.engine);
        CycleMoment got = momentOf(game);
        EXPECT_NEAR(got.dome, want.dome, 1e-3);
        EXPECT_NEAR(got.sun, want.sun, 0.01f);
        EXPECT_NEAR(got.lantern, want.lantern, 0.02f);
        EXPECT_EQ(got.darkens, want.darkens);
        DrawList list;
        game.engine.buildDrawList(list);
        const Sky& sky = *game.cycle().object().getComponent<Sky>();
        DrawSky look = sky.look(want.dome, want.sun);
        EXPECT_NEAR(list.sky.zenith.b, look.zenith.b, 0.01f);
        EXPECT_NEAR(list.sky.horizon.r, look.horizon.r, 0.01f);
        EXPECT_NEAR(list.sky.stars, look.stars, 0.01f);
        EXPECT_NEAR(list.lightIntensity, want.sun, 0.01f) << "the daylight on the world";
        for (const DrawLight& lamp : list.lights) EXPECT_NEAR(lamp.intensity, want.lantern, 0.02f);
        return list.lights.size();
    }

    std::vector<CycleMoment> unbroken;
};

// Whatever the moment a scene opens at, its first frame shows that moment of the cycle, and the
// cycle carries on from there as if the scene had always been open: a run entered at dawn is
// played in the rising light, a menu come back to at night is dark from its first frame.
TEST_P(SceneOpensMidCycle, TheFirstFrameShowsTheMomentAndTheCycleCarriesOn) {
    struct Case {
        const char* what;
        double leaveAt;     // game time the menu is left at
        const char* visit;  // the menu's button, and the scene it opens
        const char* scene;
    };
    // A cycle of 240 s: day to 49 s, dusk to 85.5 s, night to 154.5 s, dawn to 190.8 s.
    const Case cases[] = {
        {"a run entered by day", 20, "Button Play", "Game"},
        {"a run entered at dusk", 66, "Button Play", "Game"},
        {"a run entered at night", 115, "Button Play", "Game"},
        {"a run entered at dawn", 162, "Button Play", "Game"},
        {"the menu at night after the depot", 108, "Button Depot", "Create Train"},
        {"the menu at dawn after the shop", 158, "Button Shop", "Shop"},
        {"the menu at dawn of the second day after the depot", 398, "Button Depot", "Create Train"},
    };
    recordUnbrokenCycle(420);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneryFixture game;
        game.store.setString("Tip", "Show");
        game.engine.loadSceneNow("Menu");
        while (game.engine.time().time < c.leaveAt) game.frameAt(GetParam());
        tapAt(game, c.visit);
        untilScene(game, c.scene);
        if (std::string(c.scene) != "Game") {
            game.frameAt(GetParam(), static_cast<int>(1.5 * GetParam()));
            tapAt(game, "Button Back");
            untilScene(game, "Menu");
        }
        expectTheUnbrokenCycle(game);
        // No jump afterwards either: two seconds, frame by frame, with the run's map laid.
        std::size_t lamps = 0;
        for (int i = 0; i < 2 * GetParam() && !::testing::Test::HasFailure(); ++i) {
            game.frameAt(GetParam());
            lamps = expectTheUnbrokenCycle(game);
        }
        if (unbrokenAt(game.engine).lantern > 1) {
            EXPECT_GT(lamps, 0u) << "the lamps are lit";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fps, SceneOpensMidCycle, ::testing::Values(30.0, 60.0, 144.0));

// ---- What the window is given ---------------------------------------------------------------

// The sky's look through one turn: day at noon, the dusk's warm horizon as the sun goes down,
// night with its stars at midnight, and back; a dimmer sun dims it.
TEST(SkyLookTest, RunsFromDayThroughDuskAndNightToDawn) {
    Sky sky;
    struct Row {
        float turn;
        Sky::Look looks;
        float stars, daylight;
    } rows[] = {
        {0, sky.day, 0, 1},     {95, {sky.dusk.zenith, sky.dusk.horizon}, 0, 0},
        {180, sky.night, 1, 0}, {265, {sky.dusk.zenith, sky.dusk.horizon}, 0, 0},
        {359, sky.day, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.turn);
        DrawSky look = sky.look(r.turn, 1);
        EXPECT_TRUE(look.shown);
        EXPECT_NEAR(look.horizon.r, r.looks.horizon.r, 0.05f);
        EXPECT_NEAR(look.horizon.b, r.looks.horizon.b, 0.05f);
        EXPECT_NEAR(look.zenith.b, r.looks.zenith.b, 0.05f);
        EXPECT_NEAR(look.stars, r.stars, 0.05f);
        EXPECT_NEAR(look.daylight, r.daylight, 0.05f);
    }
    EXPECT_LT(sky.look(0, 0).zenith.b, sky.look(0, 1).zenith.b) << "a dimmer sun, a dimmer sky";
}

// By day the window gets a full sun and no lit lamps; at night a dim sun, the lit lanterns of the
// map and of the stations, and lamps that glow.
TEST(SceneryDrawTest, TheRunAtNightHasADimSunAndLitLanterns) {
    SceneryFixture game;
    game.store.setString("Tip", "Show");
    ASSERT_TRUE(startRunFromMenu(game.engine));
    game.wait(5);
    DrawList day;
    game.engine.buildDrawList(day);
    EXPECT_EQ(day.lightIntensity, 1);
    EXPECT_TRUE(day.lights.empty());
    EXPECT_TRUE(day.sky.shown);
    EXPECT_EQ(day.sky.stars, 0);
    game.wait(100);  // the night band runs from 85.5 s to 154.5 s
    ASSERT_TRUE(game.cycle().Darkens());
    DrawList night;
    game.engine.buildDrawList(night);
    EXPECT_NEAR(night.lightIntensity, DayAndNightChange::kNightSun, 0.01f);
    EXPECT_GE(night.lights.size(), 4u);
    for (const DrawLight& light : night.lights) EXPECT_NEAR(light.intensity, 2, 0.05f);
    int glowing = 0;
    for (const DrawBox& box : night.boxes)
        glowing += box.glow > 0.99f && box.glowColor == scenery_tuning::kLanternLight;
    // Lamps out of view are not drawn, though their light may still reach what is.
    EXPECT_GT(glowing, 0);
    EXPECT_LE(glowing, static_cast<int>(night.lights.size()));
    EXPECT_GT(night.sky.stars, 0.9f);
}

// What the player aims with, by day and at night: the two check points show as markers over the
// locomotive, in view and glowing, and every stopping zone's yellow line glows; the menu's train
// shows no markers.
TEST(SceneryDrawTest, TheCheckMarkersAndTheZoneLineGlowAtEveryHour) {
    SceneryFixture game;
    game.store.setString("Tip", "Show");
    game.engine.loadSceneNow("Menu");
    game.frames(1);
    for (Object* marker : game.named(std::string(kCheckMarkerName)))
        EXPECT_FALSE(marker->activeInHierarchy()) << "no markers in the menu";
    ASSERT_TRUE(startRunFromMenu(game.engine));
    auto drawnGlowing = [](const DrawList& list, const Object& o) {
        const BoxMesh& mesh = *o.getComponent<BoxMesh>();
        int n = 0;
        for (const DrawBox& box : list.boxes) n += box.glow >= 1 && box.glowColor == mesh.color();
        return n;
    };
    struct Hour {
        const char* what;
        double at;  // game time
    } hours[] = {{"by day", 6}, {"at dusk", 70}, {"at night", 110}, {"at dawn", 170}};
    for (const Hour& hour : hours) {
        SCOPED_TRACE(hour.what);
        game.wait(hour.at - game.engine.time().time);
        DrawList list;
        game.engine.buildDrawList(list);
        auto markers = game.named(std::string(kCheckMarkerName));
        ASSERT_EQ(markers.size(), 2u);
        for (Object* marker : markers) {
            ASSERT_TRUE(marker->activeInHierarchy());
            EXPECT_EQ(marker->getComponent<BoxMesh>()->glow(), 1);
            Vec2 at;
            ASSERT_TRUE(game.engine.camera()->worldToScreen(
                marker->transform().position(), list.screenWidth, list.screenHeight, at));
            EXPECT_GT(at.x, 0);
            EXPECT_LT(at.x, static_cast<float>(list.screenWidth));
            EXPECT_GT(at.y, 0);
            EXPECT_LT(at.y, static_cast<float>(list.screenHeight));
            // Along the track at its check point, over every roof.
            EXPECT_EQ(marker->transform().position().z, marker->parent()->transform().position().z);
            EXPECT_GT(marker->transform().position().y - train_layout::kRunRailTop, 3.14f);
        }
        EXPECT_EQ(drawnGlowing(list, *markers.front()), 2);
        auto lines = game.named("Stop Marking");
        ASSERT_FALSE(lines.empty());
        for (Object* line : lines) EXPECT_EQ(line->getComponent<BoxMesh>()->glow(), 1);
    }
}

// In the afternoon the sun stands low over the menu's line, in view; it has set by midnight.
TEST(SceneryDrawTest, TheAfternoonSunIsInTheMenusView) {
    SceneryFixture game;
    game.engine.loadSceneNow("Menu");
    game.wait(40);  // the dome at 60 degrees
    DrawList list;
    game.engine.buildDrawList(list);
    ASSERT_TRUE(list.sky.sunShown);
    const ScreenRect& sun = list.sky.sunDisc;
    EXPECT_GT(sun.x, 0);
    EXPECT_LT(sun.x + sun.w, static_cast<float>(list.screenWidth));
    EXPECT_GT(sun.y, 0);
    EXPECT_LT(sun.y + sun.h, list.sky.horizonY) << "above the horizon";
    game.wait(80);  // the dome at 180 degrees
    game.engine.buildDrawList(list);
    EXPECT_FALSE(list.sky.sunShown);
}

// ---- Clouds ---------------------------------------------------------------------------------

class CloudsAtFrameRate : public SceneryFixture, public ::testing::TestWithParam<double> {};

// Each leg runs from one end to the other in 1 / speed seconds; the cloud stands exactly at the
// end it reached in the first frame of the next leg, and then heads back.
TEST_P(CloudsAtFrameRate, DriftToOneEndAndBack) {
    const double fps = GetParam();
    engine.loadSceneNow("Menu");
    for (Object* cloud : {engine.scene().findAny("Cloud")}) {
        auto* drift = cloud->getComponent<MoveClouds>();
        ASSERT_NE(drift, nullptr);
        drift->speed = 0.5f;  // two seconds a leg
        const float from = drift->MinX, to = drift->MaxX;
        std::vector<float> xs;
        for (int i = 0; i < static_cast<int>(4.5 * fps); ++i) {
            frameAt(fps);
            xs.push_back(cloud->transform().position().x);
        }
        EXPECT_EQ(xs.front(), from) << "the first frame stands at the start";
        // The turn: the last frame that moved on the way out.
        std::size_t turn = 1;
        while (turn < xs.size() && (xs[turn] - xs[turn - 1]) * (to - from) > 0) ++turn;
        ASSERT_LT(turn, xs.size());
        --turn;
        EXPECT_EQ(xs[turn], to);
        EXPECT_NEAR(static_cast<double>(turn) / fps, 2.0, 1.5 / fps);
        for (float x : xs) {
            EXPECT_GE(x, std::min(from, to));
            EXPECT_LE(x, std::max(from, to));
        }
        EXPECT_LT((xs[turn + 1] - xs[turn]) * (to - from), 0) << "it heads back";
    }
}

INSTANTIATE_TEST_SUITE_P(Fps, CloudsAtFrameRate, ::testing::Values(30.0, 60.0, 144.0));

TEST(CloudsTest, ACloudSetToSwitchStartsAtTheOtherEnd) {
    SceneryFixture game;
    game.engine.loadSceneNow("Menu");
    int switched = 0;
    for (const auto& o : game.engine.scene().objects()) {
        auto* drift = o->getComponent<MoveClouds>();
        if (!drift || !drift->Switch) continue;
        ++switched;
        float heading = drift->MaxX;  // after the swap: where it goes
        float start = drift->MinX;
        game.frames(1);
        EXPECT_EQ(o->transform().position().x, start);
        game.frames(30);
        float x = o->transform().position().x;
        EXPECT_LT(std::fabs(x - heading), std::fabs(start - heading)) << "on its way";
        break;
    }
    EXPECT_GT(switched, 0) << "the menu has a cloud set to switch";
}

// ---- Goods trains behind the menu -----------------------------------------------------------

// A whole day and night: one train arrives by day and waits, pulls away at night until it is
// removed, none comes during the night, and the next day brings exactly one new train.
TEST(BackgroundTrainTest, ComesByDayLeavesAtNightAndComesAgainTheNextDay) {
    SceneryFixture game;
    game.engine.loadSceneNow("Menu");
    game.cycle().speedDome = 6;  // night from 21.4 s to 38.6 s, day again from 47.7 s
    game.frames(1);
    ASSERT_EQ(game.backgroundTrains(), 1);
    EXPECT_TRUE(Arriving_Train_Background::createTrain);
    Object* first = game.backgroundTrain();
    const long long firstSerial = first->serial();
    auto* move = first->getComponent<MoveTrainBackground>();
    const Vec3 stop = move->posB;
    float lastDistance = length(first->transform().position() - stop);
    int most = 0;
    bool removedAtNight = false;
    bool pulledAway = false;
    while (game.engine.time().time < 60) {
        game.frames(1);
        most = std::max(most, game.backgroundTrains());
        Object* train = game.backgroundTrain();
        if (!game.cycle().Darkens()) {
            if (train && train->serial() == firstSerial) {
                float distance = length(train->transform().position() - stop);
                EXPECT_LE(distance, lastDistance + 1e-4f) << "glides to its stop by day";
                lastDistance = distance;
            }
            continue;
        }
        if (train) pulledAway = pulledAway || length(train->transform().position() - stop) > 5;
        if (!train) {
            removedAtNight = true;
            EXPECT_FALSE(Arriving_Train_Background::createTrain);
        }
    }
    EXPECT_LT(lastDistance, 0.5f) << "it reached its stop before dusk";
    EXPECT_TRUE(pulledAway);
    EXPECT_TRUE(removedAtNight) << "it reached the removal volume during the night";
    EXPECT_EQ(most, 1) << "one background train at a time";
    EXPECT_EQ(game.backgroundTrains(), 1) << "the next day brings a new one";
    EXPECT_NE(game.backgroundTrain()->serial(), firstSerial);
}

TEST(BackgroundTrainTest, ATrainStillGlidingAtNightfallPullsAwayFromWhereItIs) {
    SceneryFixture game;
    game.engine.loadSceneNow("Menu");
    game.frames(1);
    Object* train = game.backgroundTrain();
    ASSERT_NE(train, nullptr);
    auto* move = train->getComponent<MoveTrainBackground>();
    game.frames(30);  // half a second in: still far from its stop
    ASSERT_GT(length(train->transform().position() - move->posB), 5);
    game.cycle().speedDome = 360;  // night in a frame or so
    while (!game.cycle().Darkens()) game.frames(1);
    game.cycle().speedDome = 0;
    Vec3 before = train->transform().position();
    float speed = move->speed;
    game.frames(1);
    Vec3 step = train->transform().position() - before;
    Vec3 wanted = normalized(move->posC - before);
    EXPECT_NEAR(dot(normalized(step), wanted), 1, 1e-4) << "straight for where it heads at night";
    EXPECT_NEAR(length(step), (speed + MoveTrainBackground::kSpeedUpPerFrame) / 60, 1e-4);
}

TEST(BackgroundTrainTest, NoTrainIsMadeDuringTheNight) {
    SceneryFixture game;
    game.engine.loadSceneNow("Menu");
    game.frames(1);
    game.cycle().speedDome = 360;
    while (!game.cycle().Darkens()) game.frames(1);
    game.cycle().speedDome = 0;  // held in the night
    ASSERT_EQ(game.backgroundTrains(), 1);
    game.backgroundTrain()->destroy();
    game.frames(300);
    EXPECT_EQ(game.backgroundTrains(), 0);
    EXPECT_FALSE(Arriving_Train_Background::createTrain);
}

// Leaving the menu removes its train without the removal volume: the next day in the menu must
// still bring one.
TEST(BackgroundTrainTest, ReturningFromAnotherSceneStillBringsATrain) {
    for (const char* elsewhere : {"Create Train", "Shop", "Game"}) {
        SCOPED_TRACE(elsewhere);
        SceneryFixture game;
        game.engine.loadSceneNow("Menu");
        game.frames(2);
        ASSERT_EQ(game.backgroundTrains(), 1);
        game.engine.loadSceneNow(elsewhere);
        game.frames(2);
        EXPECT_FALSE(Arriving_Train_Background::createTrain);
        game.engine.loadSceneNow("Menu");
        game.frames(2);
        EXPECT_EQ(game.backgroundTrains(), 1);
    }
}

TEST(BackgroundTrainTest, IsACargoLocomotiveAndTwoCargoWagons) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SceneryFixture game;
        game.engine.random().setSeed(seed);
        game.engine.loadSceneNow("Menu");
        game.frames(2);
        Object* train = game.backgroundTrain();
        ASSERT_NE(train, nullptr);
        std::vector<ControllerLW*> cars;
        for (Object* child : train->children())
            if (auto* lw = child->getComponent<ControllerLW>()) cars.push_back(lw);
        ASSERT_EQ(cars.size(), 3u) << "seed " << seed;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const ModelEntry* model = findModel(cars[i]->ID);
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->service, Service::Cargo);
            EXPECT_EQ(model->element, i == 0 ? LW::Locomotive : LW::Wagon);
        }
    }
}

// ---- Sliding panels -------------------------------------------------------------------------

struct SlideCase {
    float distance, step;
    double fps;
};

class PanelSlide : public SceneryFixture, public ::testing::TestWithParam<SlideCase> {};

// From below its place by any distance, whole steps or not, the panel stops exactly at it.
TEST_P(PanelSlide, StopsAtItsPlace) {
    const SlideCase c = GetParam();
    engine.loadSceneNow("Menu");
    Object& title = find("Title");
    auto* slide = title.getComponent<ScroolObjects>();
    auto* rect = title.getComponent<RectTransform>();
    ASSERT_NE(slide, nullptr);
    slide->speed = c.step;
    rect->offsetMin.y = slide->checkPos - c.distance;
    rect->offsetMax.y = rect->offsetMin.y + 200;
    const float x = rect->offsetMin.x;
    int frames = 0;
    while (!slide->arrived() && frames < 10000) {
        frameAt(c.fps);
        ++frames;
    }
    EXPECT_EQ(rect->offsetMin.y, slide->checkPos);
    EXPECT_EQ(rect->offsetMax.y, slide->checkPos + 200);
    // The step is a 60 fps frame's worth, so the slide takes as long at any frame rate.
    const double designSeconds = (c.distance - 0.5) / c.step / 60.0;
    EXPECT_NEAR(frames / c.fps, designSeconds, 1.0 / c.fps + 1e-9) << frames << " frames";
    frameAt(c.fps, 60);
    EXPECT_EQ(rect->offsetMin.y, slide->checkPos) << "and stays";
    EXPECT_EQ(rect->offsetMin.x, x) << "never sideways";
}

INSTANTIATE_TEST_SUITE_P(Distances, PanelSlide,
                         ::testing::Values(SlideCase{300, 5, 60}, SlideCase{303, 5, 30},
                                           SlideCase{302.4f, 5, 144}, SlideCase{7, 5, 60},
                                           SlideCase{1, 5, 60}, SlideCase{1301, 50, 30}));

TEST(PanelSlideTest, APanelAboveItsPlaceComesDownToIt) {
    SceneryFixture game;
    game.engine.loadSceneNow("Menu");
    Object& title = game.find("Title");
    auto* slide = title.getComponent<ScroolObjects>();
    auto* rect = title.getComponent<RectTransform>();
    rect->offsetMin.y = slide->checkPos + 23;
    rect->offsetMax.y = rect->offsetMin.y + 200;
    game.frames(10);
    EXPECT_EQ(rect->offsetMin.y, slide->checkPos);
}

TEST(PanelSlideTest, TheRunsCardWaitsUntilTheLostRunIsLeft) {
    SceneryFixture game;
    game.engine.loadSceneNow("Game");
    Object& card = game.find("Panel Run Over");
    auto* slide = card.getComponent<ScroolObjects>();
    auto* rect = card.getComponent<RectTransform>();
    const float start = rect->offsetMin.y;
    game.frames(120);
    EXPECT_EQ(rect->offsetMin.y, start);
    ContinuationGame::activeButtons = true;
    game.frames(1);
    EXPECT_GT(rect->offsetMin.y, start);
    game.frames(30);
    EXPECT_TRUE(slide->arrived()) << "in place well within the fade's second";
}

// A real lost run: the first stop fails and the panel is closed; the card is in place over the
// fade before the menu loads, at any frame rate.
class LostRunAtFrameRate : public SceneryFixture, public ::testing::TestWithParam<double> {};

TEST_P(LostRunAtFrameRate, TheClosingCardSlidesIntoPlaceBeforeTheMenu) {
    const double fps = GetParam();
    store.setString("Tip", "Show");
    ASSERT_TRUE(startRunFromMenu(engine));
    Autoplay player(AutoplayStyle{1, "close"});
    auto* slide = find("Panel Run Over").getComponent<ScroolObjects>();
    bool arrivedInTheRun = false, movedEarly = false;
    const float start = slide->object().getComponent<RectTransform>()->offsetMin.y;
    for (int i = 0; i < static_cast<int>(120 * fps) && engine.scene().name() == "Game"; ++i) {
        engine.frame(1 / fps, player.next(engine, 1 / fps));
        if (engine.scene().name() != "Game") break;
        float now = slide->object().getComponent<RectTransform>()->offsetMin.y;
        movedEarly = movedEarly || (now != start && !ContinuationGame::activeButtons);
        arrivedInTheRun = arrivedInTheRun || slide->arrived();
    }
    EXPECT_EQ(engine.scene().name(), "Menu");
    EXPECT_FALSE(movedEarly) << "it waits for the run to be left";
    EXPECT_TRUE(arrivedInTheRun);
}

INSTANTIATE_TEST_SUITE_P(Fps, LostRunAtFrameRate, ::testing::Values(30.0, 60.0, 144.0));

}  // namespace
}  // namespace rs
