// A new player's starting state, written once and never over what is there.
#include <gtest/gtest.h>

#include "core/player_state.h"
#include "game_fixture.h"
#include "scenes/progression_data.h"

namespace rs {
namespace {

using testing::GameFixture;

// Loading a scene triggers the set-up, and the fixture's store records each write as a line of
// text, so the tests can check what was written and in which order. The StartGame key alone
// decides whether the set-up runs. Presets go in through store.values, which bypasses that record.
class FirstRunTest : public ::testing::Test, public GameFixture {};

TEST_F(FirstRunTest, AnEmptyStoreGetsTheStartingValuesInOrderStartGameLast) {
    EXPECT_FALSE(soundOn(store));  // before the set-up: silence
    engine.loadSceneNow("Menu");
    // StartGame comes last so that a set-up cut short leaves it unset and runs again next time.
    // LF0B=1 and WF0=2 match how often the entries above them name each.
    const std::vector<std::string> expected = {
        "Tip=\"null\"",
        "Locomotive=\"LF0B\"",
        "Wagon_1=\"WF0\"",
        "Wagon_2=\"WF0\"",
        "SaveLocomotive=\"Save\"",
        "LF0B=1",
        "WF0=2",
        "LF0Level=0",
        "Forest=0",
        "Sound=\"On\"",
        "NumberCells=6",
        "number_locomotives_wagons=3",
        "LevelPlayer=0",
        "Experience=0",
        "MaxExperience=" + std::to_string(progression::experienceGetLevel()[0]),
        "money_all=200",
        "StartGame=\"start\""};
    EXPECT_EQ(store.writes, expected);
    EXPECT_TRUE(capture.contains("Новая игра"));
    EXPECT_TRUE(soundOn(store));
    EXPECT_EQ(engine.vSyncCount, 1);
    EXPECT_EQ(engine.targetFrameRate, -1);
}

TEST_F(FirstRunTest, AStartedStoreIsLeftAloneEvenWithKeysMissing) {
    store.values.setString("StartGame", "start");
    store.values.setInt("money_all", 3);
    engine.loadSceneNow("Menu");
    engine.loadSceneNow("Game");
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(store.getInt("money_all"), 3);
    EXPECT_FALSE(capture.contains("Новая игра"));
}

TEST_F(FirstRunTest, AnyOtherStartGameValueRunsTheSetUpAgain) {
    // "Start" and "start " differ from the accepted value by one capital and one trailing space:
    // the match is exact.
    for (const char* value : {"", "Start", "start ", "null"}) {
        SCOPED_TRACE(value);
        // Each pass leaves its 17 writes behind, so they are cleared before counting again.
        store.writes.clear();
        store.values.setString("StartGame", value);
        store.values.setInt("money_all", 5);
        engine.loadSceneNow("Menu");
        EXPECT_EQ(store.writes.size(), 17u);
        // A repeated set-up overwrites: the 5 becomes 200.
        EXPECT_EQ(store.getInt("money_all"), 200);
    }
}

}  // namespace
}  // namespace rs
