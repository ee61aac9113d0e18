// Box colliders in world space, solid or trigger, and the geometry of overlaps and taps.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

// An oriented box in world space.
struct WorldBox {
    Vec3 center;
    Vec3 axes[3];  // unit axes
    Vec3 half;     // half extents along the axes
    Vec3 aabbMin, aabbMax;
    Vec3 extent;               // half the bounds' size: aabbMin = center - extent
    bool axisAligned = false;  // then the bounds are the box itself
};

bool overlaps(const WorldBox& a, const WorldBox& b);
// Distance along the ray to where it enters the box, if it hits.
std::optional<float> rayHit(const WorldBox& box, Vec3 origin, Vec3 direction);

class BoxCollider : public ComponentOf<BoxCollider> {
public:
    static constexpr std::string_view kTypeName = "BoxCollider";
    bool passive() const override { return true; }

    // The box in the object's frame. A change is reported to the scene like a move.
    const Vec3& center() const { return center_; }
    const Vec3& size() const { return size_; }
    bool isTrigger() const { return isTrigger_; }
    void setCenter(Vec3 center);
    void setSize(Vec3 size);
    void setTrigger(bool trigger);

    WorldBox worldBox() const;
    // Active object, enabled collider: takes part in overlaps and taps.
    bool live() const { return isActiveAndEnabled(); }

    void fields(FieldVisitor& v) override;

private:
    friend class TriggerContacts;
    friend class ObjectList;

    Vec3 center_;
    Vec3 size_{1, 1, 1};
    bool isTrigger_ = false;
    std::uint32_t contactSlot_ = ~0u;  // where the trigger contacts keep this collider
};

}  // namespace rs
