// The scrolling map of a run: its speed, per-frame motion, braking and acceleration in steps.
#pragma once

#include "platform/audio_source.h"
#include "platform/component.h"

namespace rs {

class MoveTrain;
class ControllerPlatform;

class MoveMap : public ComponentOf<MoveMap> {
public:
    static constexpr std::string_view kTypeName = "MoveMap";
    static constexpr float DIVIDEND = 0.85f;

    float speed = 0;
    float maxSpeed = 15;
    float time_Stop = 0.215f;
    float time_Acceleration = 0.1f;
    bool Dor_vorn = false;
    bool Move_train = false;
    Ref<AudioSource> _audioMove;
    Ref<AudioSource> _audioStop;

    void start() override;
    void update() override { Move_Map(); }

    void Move_Map();
    // The braking and acceleration sequences: the caller starts and owns them.
    Sequence Stop_Map();
    Sequence Acceleration_Map();

    void fields(FieldVisitor& v) override;

    // The braking step time of a run led by a locomotive of braking level 0 to 5.
    static float brakingStepAt(int level);

private:
    void setTimeStopFromLevel(int level);

    Ref<MoveTrain> MoveTrainScript;
    Ref<ControllerPlatform> ControllerPlatformScript;
    float resStepMove = 0;
    float resStepStop = 0;
};

}  // namespace rs
