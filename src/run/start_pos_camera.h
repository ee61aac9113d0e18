// The run's camera steps back for every locomotive in the train, so a longer train still fits.
#pragma once

#include "platform/component.h"

namespace rs {

class MoveTrain;

class StartPosCamera : public ComponentOf<StartPosCamera> {
public:
    static constexpr std::string_view kTypeName = "StartPosCamera";

    Ref<MoveTrain> MoveTrainScript;
    int MaxNumberLocomotives = 3;
    int NumberLocomotives = 0;

    void start() override;
    void fields(FieldVisitor& v) override {
        v.field("MoveTrainScript", MoveTrainScript);
        v.field("MaxNumberLocomotives", MaxNumberLocomotives);
        v.field("NumberLocomotives", NumberLocomotives);
    }

private:
    int countLocomotives() const;
};

}  // namespace rs
