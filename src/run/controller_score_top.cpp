// Score and best score.
#include "run/controller_score_top.h"

#include <climits>
#include "platform/animation.h"

#include "core/player_state.h"
#include "platform/engine.h"
#include "platform/saturating.h"
#include "platform/ui.h"
#include "run/service_ids.h"

namespace rs {

namespace {
// Adds points to the run's score and keeps the stored best level with it. Plus_Score changes Score
// and hands over to Check_Top: a score no higher than the stored best only refreshes the label,
// while a higher one is written back, celebrated through Animation and submitted if an account is
// signed in. awake takes the same path with zero points, so the labels have text from the start.
constexpr std::string_view kTopKey = "Top Score";
}

void ControllerScore_Top::awake() {
    Plus_Score(0);
    Check_Top();
}

void ControllerScore_Top::Plus_Score(int plusScore) {
    Score = saturatingAdd(Score, plusScore);
    if (text_score) text_score->text = " Score :   " + std::to_string(Score);
    Check_Top();
}

void ControllerScore_Top::Check_Top() {
    SettingsStore& store = engine().store();
    int top = readStoredInt(store, kTopKey, 0, INT_MAX, engine().log());
    // With 120 stored, a score of 120 leaves the record alone; 121 replaces it, and 125 is then a
    // record again.
    if (top >= Score) {
        if (text_top) text_top->text = " TOP :   " + std::to_string(top);
        return;
    }
    store.setInt(kTopKey, Score);
    if (text_top) {
        text_top->text = "NEW SCORE:  " + std::to_string(store.getInt(kTopKey));
        text_top->alignment = TextAlign::MiddleCenter;
    }
    // Animation raises the flag and nothing in this class lowers it, so later records in the same
    // run are stored without another celebration.
    if (!animationNewScore) startSequence(Animation());
    if (isSignedIn()) engine().games().submitScore(leaderboardsId, store.getInt(kTopKey), "");
}

bool ControllerScore_Top::isSignedIn() {
    return engine().games().hasSignedInAccount();
}

Sequence ControllerScore_Top::Animation() {
    animationNewScore = true;
    double wait = 0;
    rs::Animation* animation =
        text_top ? text_top->object().getComponentInParent<rs::Animation>() : nullptr;
    if (animation) {
        animation->play("New Score");
        if (!animation->clips.empty()) wait = animation->clips.front().length;
    }
    co_await waitSeconds(wait);
}

void ControllerScore_Top::fields(FieldVisitor& v) {
    v.field("text_score", text_score);
    v.field("text_top", text_top);
    v.field("Score", Score);
    v.field("animationNewScore", animationNewScore);
    v.field("leaderboardsId", leaderboardsId);
}

}  // namespace rs
