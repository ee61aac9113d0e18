// A lantern on a piece of the map: the pieces come and go, so the cycle cannot list it; it shines
// as the first of the cycle's lanterns does.
#pragma once

#include "platform/component.h"

namespace rs {

class DayAndNightChange;
class Light;

class FollowLanterns : public ComponentOf<FollowLanterns> {
public:
    static constexpr std::string_view kTypeName = "FollowLanterns";

    void awake() override;
    void sceneLoaded() override;
    void update() override;
    void fields(FieldVisitor& v) override;

private:
    void follow();

    Ref<DayAndNightChange> dayandnightchange;
    Ref<Light> light;
};

}  // namespace rs
