// A collider's world box kept from one fixed step to the next.
//
// It is computed in full only when a turn or a scale on the way from the collider to the root
// changed, or the box's size, or the objects on that way. A box that only moved, as everything
// on the scrolling map does, gets its new centre and the bounds around it: the same operations on
// the same numbers as the full computation, so the same box to the bit. The centre is carried up
// from the first object on the way that moved; below it, the points stand as they were. A
// transform whose count of changes stands is passed over without a look at its values.
#pragma once

#include <array>

#include "platform/collider.h"

namespace rs {

class Object;

class WorldBoxCache {
public:
    // The collider's world box as BoxCollider::worldBox() gives it.
    const WorldBox& update(const BoxCollider& box);

private:
    struct Turn {
        long long object = -1;  // its serial: an object may be gone, and its place taken
        Quat rotation;
        Vec3 scale;
        Vec3 position;         // the object's local position when `point` was worked out
        Vec3 point;            // the box's centre carried up through this object
        unsigned version = 0;  // the transform's count of changes when last looked at
    };
    static constexpr int kDepth = 8;  // deeper boxes are computed in full every time

    // The first level on the way whose object moved (depth_ when none did), or -1 when the box
    // must be computed in full; `moved` is its object.
    int firstMoved(const BoxCollider& box, const Object*& moved);
    void record(const BoxCollider& box);
    // The centre carried up the way from `level` on, `point` being where it stands below it.
    Vec3 carry(const Object* o, int level, Vec3 point);

    std::array<Turn, kDepth> chain_;
    int depth_ = -1;  // turns recorded in chain_; -1: none
    Vec3 size_;
    Vec3 center_;  // the box's own centre when the points were worked out
    WorldBox box_;
};

}  // namespace rs
