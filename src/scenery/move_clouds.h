// A cloud drifting back and forth between two x positions.
#pragma once

#include "platform/component.h"

namespace rs {

class MoveClouds : public ComponentOf<MoveClouds> {
public:
    static constexpr std::string_view kTypeName = "MoveClouds";

    float MinX = -10;
    float MaxX = 10;
    float speed = 0.02f;  // share of the way per second
    bool Switch = false;  // start from MaxX towards MinX

    void awake() override;
    void update() override { side(); }
    // One step of the drift: the position is set before the progress moves on.
    void side();
    void fields(FieldVisitor& v) override;

private:
    float t = 0;  // progress along the current leg, 0 to 1
};

}  // namespace rs
