// The run's score and the best score: texts, the celebration once a run, leaderboard submissions.
#include <gtest/gtest.h>

#include <climits>

#include "stop_rig.h"

namespace rs {
namespace {

using testing::StopRig;

// Each test starts on a fresh rig, so the stored best, the submissions and the captured log of one
// test never reach another.
class ScoreTest : public ::testing::Test, public StopRig {
protected:
    // The cast is unchecked: the engine's games service must really be a RecordingGamesService.
    RecordingGamesService& games() { return static_cast<RecordingGamesService&>(engine.games()); }
    Animation& pulse() { return *topText->object().getComponent<Animation>(); }
};

TEST_F(ScoreTest, AFirstRunStartsAtZeroAndItsFirstPointIsANewBest) {
    EXPECT_EQ(topText->text, " TOP :   0");
    EXPECT_FALSE(pulse().isPlaying());
    score->Plus_Score(1);
    EXPECT_EQ(store.getInt("Top Score"), 1);
    EXPECT_EQ(topText->text, "NEW SCORE:  1");
    EXPECT_TRUE(pulse().isPlaying());
    // Stops the test here on a wrong count, since indexing an empty list below would be undefined.
    ASSERT_EQ(games().submissions.size(), 1u);
    EXPECT_EQ(games().submissions[0].score, 1);
    EXPECT_EQ(games().submissions[0].leaderboardId, score->leaderboardsId);
    EXPECT_EQ(games().submissions[0].scoreTag, "");
}

TEST_F(ScoreTest, EqualingTheBestIsNoNewBest) {
    // The points bring the score to 1 and then 2; 2 only equals the stored best, so nothing is
    // sent.
    store.setInt("Top Score", 2);
    score->Plus_Score(1);
    score->Plus_Score(1);
    EXPECT_EQ(topText->text, " TOP :   2");
    EXPECT_TRUE(games().submissions.empty());
    EXPECT_FALSE(pulse().isPlaying());
}

TEST_F(ScoreTest, BeatingTheBestCelebratesOnceButSubmitsEveryPoint) {
    store.setInt("Top Score", 1);
    // The score runs 1, 2, 3, 4 against a best of 1: the first only equals it, which leaves three
    // submissions.
    for (int i = 0; i < 4; ++i) {
        score->Plus_Score(1);
        frames(60);
    }
    EXPECT_EQ(store.getInt("Top Score"), 4);
    EXPECT_EQ(topText->text, "NEW SCORE:  4");
    ASSERT_EQ(games().submissions.size(), 3u);
    EXPECT_EQ(games().submissions.back().score, 4);
    EXPECT_FALSE(pulse().isPlaying());  // played at 2, not again at 3 or 4
}

TEST_F(ScoreTest, NotSignedInTheBestIsStillStoredButNothingIsSent) {
    games().signedIn = false;
    score->Plus_Score(1);
    EXPECT_EQ(store.getInt("Top Score"), 1);
    EXPECT_TRUE(games().submissions.empty());
}

TEST_F(ScoreTest, TheScoreStopsAtTheIntLimitAndADamagedNegativeBestReadsAsZero) {
    // The first point reaches INT_MAX; the second must leave it there, as signed overflow is
    // undefined.
    score->Score = INT_MAX - 1;
    score->Plus_Score(1);
    score->Plus_Score(1);
    EXPECT_EQ(score->Score, INT_MAX);
    EXPECT_EQ(store.getInt("Top Score"), INT_MAX);

    store.setInt("Top Score", -7);
    // At 0 the score cannot beat a best read as 0, so the plain text is expected.
    score->Score = 0;
    // Drops earlier lines so that the message can only come from the check below.
    capture.lines.clear();
    score->Check_Top();
    EXPECT_EQ(topText->text, " TOP :   0");
    EXPECT_TRUE(
        capture.contains("The save holds -7 for 'Top Score', outside 0..2147483647; read as 0"))
        << ::testing::PrintToString(capture.lines);
}

}  // namespace
}  // namespace rs
