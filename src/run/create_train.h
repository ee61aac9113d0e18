// Lays out the saved train where this object stands: for the depot and the menu's background.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class CreateTrain : public ComponentOf<CreateTrain> {
public:
    static constexpr std::string_view kTypeName = "CreateTrain";

    std::vector<Ref<Object>> prefabs_locomotives_wagons;
    std::vector<Ref<Object>> createTrain;  // in slot order, as MoveTrain keeps them
    Ref<Object> CreateWagon;
    Vec3 StartPos;

    void awake() override;
    void Create_Wagon_Locomotive(int num);
    void fields(FieldVisitor& v) override {
        v.field("prefabs_locomotives_wagons", prefabs_locomotives_wagons);
        v.field("createTrain", createTrain);
        v.field("CreateWagon", CreateWagon);
        v.field("StartPos", StartPos);
    }
};

}  // namespace rs
