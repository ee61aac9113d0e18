// A platform's surroundings: it moves across the track off blocked spots, hides what is in the way.
#pragma once

#include "platform/component.h"

namespace rs {

class DestroyObjInZonePlatform : public ComponentOf<DestroyObjInZonePlatform> {
public:
    static constexpr std::string_view kTypeName = "DestroyObjInZonePlatform";

    void triggerEnter(BoxCollider& other) override;
    void triggerLeave(BoxCollider& other) override;
    void fields(FieldVisitor& v) override { v.field("change", change); }

private:
    void moveAcrossTheTrack();

    bool change = false;  // the platform has already moved across once
};

}  // namespace rs
