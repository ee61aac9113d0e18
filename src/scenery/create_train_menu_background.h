// Builds a random goods train under its own object: a cargo locomotive and two cargo wagons.
#pragma once

#include <vector>

#include "platform/component.h"

namespace rs {

class CreateTrain_MenuBackground : public ComponentOf<CreateTrain_MenuBackground> {
public:
    static constexpr std::string_view kTypeName = "CreateTrain_MenuBackground";
    static constexpr float kYaw = 85;

    std::vector<Ref<Object>> Locomotives_Cargo;
    std::vector<Ref<Object>> Wagons_Cargo;
    // Markers under this object: where the locomotive, the first and the second wagon stand.
    std::vector<Ref<Object>> Pos_for_Create;

    void start() override;
    void fields(FieldVisitor& v) override;

private:
    // A copy of a template chosen uniformly from `choices` at marker `slot`; none when either is
    // missing.
    Object* createAt(const std::vector<Ref<Object>>& choices, std::size_t slot);
};

}  // namespace rs
