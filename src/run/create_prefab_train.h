// The menu's maker of the player's train: one copy of the train template, named "Trains".
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class CreatePrefabTrain : public ComponentOf<CreatePrefabTrain> {
public:
    static constexpr std::string_view kTypeName = "CreatePrefabTrain";
    static constexpr float kYaw = -95;

    Ref<Object> TrainPrefab;
    Vec3 startpos;

    void awake() override;
    void fields(FieldVisitor& v) override {
        v.field("TrainPrefab", TrainPrefab);
        v.field("startpos", startpos);
    }
};

}  // namespace rs
