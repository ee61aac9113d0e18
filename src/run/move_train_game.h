// A plain glide towards a point, slowing as it nears it.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class MoveTrainGame : public ComponentOf<MoveTrainGame> {
public:
    static constexpr std::string_view kTypeName = "MoveTrainGame";

    float speed = 1;  // glide factor per second
    Vec3 PosB;

    void update() override;
    void fields(FieldVisitor& v) override {
        v.field("speed", speed);
        v.field("PosB", PosB);
    }
};

}  // namespace rs
