// The run's score and the best score of all runs, with the new-best celebration and submission.
#pragma once

#include <string>

#include "platform/component.h"
#include "run/service_ids.h"

namespace rs {

class Text;

class ControllerScore_Top : public ComponentOf<ControllerScore_Top> {
public:
    static constexpr std::string_view kTypeName = "ControllerScore_Top";

    Ref<Text> text_score;
    Ref<Text> text_top;
    // Good stops not yet turned into experience; lives for the whole process.
    static inline int Experience = 0;
    int Score = 0;

    void awake() override;
    void Plus_Score(int plusScore);
    void Check_Top();
    bool isSignedIn();
    Sequence Animation();

    void fields(FieldVisitor& v) override;

    // The best-score leaderboard on the games service.
    std::string leaderboardsId = kDefaultLeaderboardId;

private:
    bool animationNewScore = false;
};

}  // namespace rs
