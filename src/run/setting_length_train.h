// The train's end markers: each slides in until it rests against the first or last element.
#pragma once

#include "platform/component.h"

namespace rs {

class ControllerLW;
class MoveTrain;

class SettingLengthTrain : public ComponentOf<SettingLengthTrain> {
public:
    static constexpr std::string_view kTypeName = "SettingLengthTrain";
    static constexpr float kStep = 0.2f;
    // Far beyond the longest train: a marker that has come this far has nothing to meet.
    static constexpr float kMaxTravel = 60;

    bool Side = true;  // true: the front marker, resting on the locomotive; false: the back one
    Ref<ControllerLW> ControllerLWScript;  // the element it waits for while that one slides
    Ref<MoveTrain> MoveTrainScript;

    void start() override;
    void fixedUpdate() override;
    void triggerEnter(BoxCollider& other) override;

    bool stopped() const { return stop; }
    void fields(FieldVisitor& v) override;

private:
    bool waitingForElement() const;
    void giveUp();

    bool stop = false;
    float travelled = 0;
};

}  // namespace rs
