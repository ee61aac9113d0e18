// The run's score and the best score: texts, the celebration once a run, leaderboard submissions.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/ui.h"
#include "run/controller_score_top.h"
#include "stop_rig.h"

namespace rs {
namespace {

using testing::StopRig;

// Each test gets its own rig, since gtest builds a new fixture object per test. Stored bests,
// submissions and captured log lines therefore never carry over between tests.
class ScoreTest : public ::testing::Test, public StopRig {
protected:
    // The cast is unchecked: it holds only while the rig's engine runs on a RecordingGamesService.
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
    ASSERT_EQ(games().submissions.size(), 1u);
    EXPECT_EQ(games().submissions[0].score, 1);
    EXPECT_EQ(games().submissions[0].leaderboardId, score->leaderboardsId);
    EXPECT_EQ(games().submissions[0].scoreTag, "");
}

// Relative luminance and the contrast ratio of two colours, as readability guidelines reckon them.
float luminance(Color c) {
    // Undoes the sRGB curve, so channels must lie in 0..1. Alpha is ignored.
    auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float contrast(Color a, Color b) {
    float la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter: 1 for equal colours, 21
    // for black against white. The 0.05 also keeps the divisor above zero.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The best score floats in gold over the horizon, pale by day and orange at dusk: a dark rim
// around its letters, as the refusals have, makes it read on any sky, before and after it is
// beaten.
TEST(ScoreLookTest, TopAndNewScoreHaveADarkRimAroundTheirGold) {
    testing::GameFixture game;
    game.store.setString("Tip", "Show");
    ASSERT_TRUE(startRunFromMenu(game.engine));
    game.frames(2);
    auto* score = game.engine.scene().findComponent<ControllerScore_Top>();
    ASSERT_NE(score, nullptr);
    // The order matters: the first point turns TOP into NEW SCORE for the rest of the run.
    for (const std::string shown : {"TOP", "NEW SCORE"}) {
        SCOPED_TRACE(shown);
        if (shown == "NEW SCORE") score->Plus_Score(1);
        game.frames(1);
        DrawList list;
        game.engine.buildDrawList(list);
        std::vector<DrawText> texts;
        for (const DrawUiItem& item : list.ui)
            if (item.kind == DrawUiItem::Kind::Text &&
                item.text.text.find(shown) != std::string::npos)
                texts.push_back(item.text);
        // Stops here on an empty list, where back() below would be undefined.
        ASSERT_GE(texts.size(), 2u) << "the rim and the letters";
        // Relies on draw order: the last match is taken as the letters and each earlier one as
        // rim.
        const DrawText& letters = texts.back();
        for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
            EXPECT_GT(contrast(texts[i].color, letters.color), 7) << "a rim dark beside the gold";
            // This sky's luminance is about 0.66, so the rim's must stay under about 0.71 / 7 -
            // 0.05 = 0.051.
            EXPECT_GT(contrast(texts[i].color, {0.70f, 0.85f, 0.97f, 1}), 7) << "and by day's sky";
        }
    }
}

TEST_F(ScoreTest, EqualingTheBestIsNoNewBest) {
    // Set after the rig is built, so scoring has to read the stored best afresh.
    store.setInt("Top Score", 2);
    score->Plus_Score(1);
    score->Plus_Score(1);
    EXPECT_EQ(topText->text, " TOP :   2");
    EXPECT_TRUE(games().submissions.empty());
    EXPECT_FALSE(pulse().isPlaying());
}

TEST_F(ScoreTest, BeatingTheBestCelebratesOnceButSubmitsEveryPoint) {
    store.setInt("Top Score", 1);
    for (int i = 0; i < 4; ++i) {
        score->Plus_Score(1);
        frames(60);
    }
    EXPECT_EQ(store.getInt("Top Score"), 4);
    EXPECT_EQ(topText->text, "NEW SCORE:  4");
    // Scores run 1, 2, 3, 4 against a best of 1: the first only equals it, leaving 2, 3 and 4 to
    // be sent.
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
    // With the damaged best read as 0, a score of 0 does not beat it, so the text returns to TOP.
    score->Score = 0;
    // Cleared so that the warning found below can only come from this Check_Top call.
    capture.lines.clear();
    score->Check_Top();
    EXPECT_EQ(topText->text, " TOP :   0");
    EXPECT_TRUE(
        capture.contains("The save holds -7 for 'Top Score', outside 0..2147483647; read as 0"))
        << ::testing::PrintToString(capture.lines);
}

}  // namespace
}  // namespace rs
