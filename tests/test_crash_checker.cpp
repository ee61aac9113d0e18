// The crash test's judgement of what a kill left: only a state at the end of a player action or of
// a frame counts as one the game meant; anything half-way through is a finding.
#include <gtest/gtest.h>

#include <climits>

#include "crash/save_states.h"

namespace rs::crash {
namespace {

// A session as the engine and the game drive a store: three frames, the second holding a
// purchase (an action of three writes, one of them in a nested action), the third two plain
// writes of the same frame.
struct RecordedSession {
    State start;
    Journal journal;
    int step = 0;

    RecordedSession() {
        start.ints["money_all"] = 1000;
        RecordingStore store(start, journal, step);
        step = 1;
        store.setInt("Experience", 5);
        store.betweenFrames(1.0 / 60);
        step = 2;
        {
            StoreAction purchase(store);
            store.setInt("money_all", 750);
            {
                StoreAction owned(store);
                store.setInt("WF1R", 1);
            }
            store.setInt("number_locomotives_wagons", 4);
        }
        store.betweenFrames(1.0 / 60);
        step = 3;
        store.setInt("Top Score", 7);
        store.setInt("money_all", 751);
        store.betweenFrames(1.0 / 60);
    }
    State after(std::size_t writes) const { return journal.after(start, writes); }
};

TEST(CrashCheckerTest, OnlyTheEndsOfActionsAndFramesAreStatesTheGameMeant) {
    RecordedSession s;
    ASSERT_EQ(s.journal.writes.size(), 6u);
    EXPECT_TRUE(s.journal.problems.empty());
    const struct {
        const char* what;
        std::size_t writes;
        bool meant;
    } cases[] = {
        {"the start", 0, true},
        {"the first frame's end", 1, true},
        {"the purchase's coins taken, no wagon given", 2, false},
        {"the wagon given, the total not raised (the nested action ended)", 3, false},
        {"the purchase whole", 4, true},
        {"the new best score without the stop's pay, in one frame", 5, false},
        {"the last frame's end", 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s.journal.boundaryOf(s.start, s.after(c.writes), INT_MAX).has_value(), c.meant);
    }
}

TEST(CrashCheckerTest, AStateReachedOnlyInALaterStepIsNoneOfTheStepsBefore) {
    RecordedSession s;
    // Killed in step 2, the save cannot already hold step 3's score.
    EXPECT_FALSE(s.journal.boundaryOf(s.start, s.after(6), 2));
    EXPECT_TRUE(s.journal.boundaryOf(s.start, s.after(4), 2));
    // A value the session never wrote.
    State other = s.after(4);
    other.ints["money_all"] = 5;
    EXPECT_FALSE(s.journal.boundaryOf(s.start, other, INT_MAX));
}

TEST(CrashCheckerTest, AnActionLeftOpenAtTheEndOfAFrameBreaksTheContract) {
    State start;
    Journal journal;
    int step = 4;
    RecordingStore store(start, journal, step);
    store.beginAction();
    store.setInt("Forest", 3);
    store.betweenFrames(1.0 / 60);
    store.setInt("NumberCells", 15);
    store.endAction();
    store.endAction();
    ASSERT_EQ(journal.problems.size(), 2u);
    EXPECT_NE(journal.problems[0].find("still open at the end of a frame"), std::string::npos);
    EXPECT_NE(journal.problems[1].find("never began"), std::string::npos);
    // Only the action's end is a state the game meant: not the frame's end inside it.
    EXPECT_FALSE(journal.boundaryOf(start, journal.after(start, 1), INT_MAX));
    EXPECT_TRUE(journal.boundaryOf(start, journal.after(start, 2), INT_MAX));
}

TEST(CrashCheckerTest, TheJournalCrossesFromTheReferenceChildIntact) {
    RecordedSession s;
    s.journal.problems.push_back("a problem: with spaces, digits 12 and a colon");
    s.journal.writes[0].key = "key with 3 spaces";
    s.journal.writes.push_back({false, "5.3.2026", 0, "GOT GIFT"});
    s.journal.writeSteps.push_back(3);
    Journal parsed = Journal::parse(s.journal.serialize());
    ASSERT_EQ(parsed.writes.size(), s.journal.writes.size());
    for (std::size_t i = 0; i < parsed.writes.size(); ++i) {
        EXPECT_EQ(parsed.writes[i].key, s.journal.writes[i].key);
        EXPECT_EQ(parsed.writes[i].isInt, s.journal.writes[i].isInt);
        EXPECT_EQ(parsed.writes[i].intValue, s.journal.writes[i].intValue);
        EXPECT_EQ(parsed.writes[i].text, s.journal.writes[i].text);
    }
    EXPECT_EQ(parsed.writeSteps, s.journal.writeSteps);
    ASSERT_EQ(parsed.boundaries.size(), s.journal.boundaries.size());
    for (std::size_t i = 0; i < parsed.boundaries.size(); ++i) {
        EXPECT_EQ(parsed.boundaries[i].writes, s.journal.boundaries[i].writes);
        EXPECT_EQ(parsed.boundaries[i].step, s.journal.boundaries[i].step);
    }
    EXPECT_EQ(parsed.problems, s.journal.problems);
}

}  // namespace
}  // namespace rs::crash
