// Brings a goods train behind the menu each day: while it is day and none is present, one is made.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class DayAndNightChange;

class Arriving_Train_Background : public ComponentOf<Arriving_Train_Background> {
public:
    static constexpr std::string_view kTypeName = "Arriving_Train_Background";
    static constexpr float kYaw = 85;
    static constexpr Vec3 kStartPos{-8.816895f, -0.11f, -0.3794179f};

    // A background train exists. Lives for the whole process; the train clears it as it goes.
    static bool createTrain;
    Ref<Object> TrainPrefab;  // carries MoveTrainBackground

    void start() override;
    void update() override;
    // Creates one background train at the start point.
    void CreateTrain();
    void fields(FieldVisitor& v) override;

private:
    Ref<DayAndNightChange> dayandnightchange;
    Vec3 startPos;
};

}  // namespace rs
