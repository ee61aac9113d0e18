// World boxes that only moved.
#include "platform/world_box_cache.h"

#include "platform/object.h"

namespace rs {

bool WorldBoxCache::turnsMatch(const BoxCollider& box) const {
    if (depth_ < 0 || !sameBits(size_, box.size())) return false;
    const Object* o = &box.object();
    for (int level = 0; level < depth_; ++level, o = o->parent()) {
        const Turn& turn = chain_[static_cast<std::size_t>(level)];
        if (!o || o->serial() != turn.object) return false;  // a shorter way up
        const Transform& t = o->transform();
        if (!sameBits(turn.rotation, t.localRotation()) || !sameBits(turn.scale, t.localScale()))
            return false;
    }
    return o == nullptr;
}

namespace {

// One step of Transform::transformPoint, to the bit.
Vec3 placedIn(const Transform& t, Vec3 point) {
    return t.localPosition() + t.localRotation().rotate(scaled(t.localScale(), point));
}

}  // namespace

Vec3 WorldBoxCache::carry(const Object* o, int level, Vec3 point) {
    for (; level < depth_; ++level, o = o->parent()) {
        const Transform& t = o->transform();
        Turn& turn = chain_[static_cast<std::size_t>(level)];
        point = placedIn(t, point);
        turn.position = t.localPosition();
        turn.point = point;
    }
    return point;
}

void WorldBoxCache::record(const BoxCollider& box) {
    size_ = box.size();
    int level = 0;
    const Object* o = &box.object();
    for (; o && level < kDepth; ++level, o = o->parent()) {
        const Transform& t = o->transform();
        chain_[static_cast<std::size_t>(level)] = {
            o->serial(), t.localRotation(), t.localScale(), {}, {}};
    }
    depth_ = o ? -1 : level;
    if (depth_ < 0) return;
    center_ = box.center();
    carry(&box.object(), 0, center_);
}

const WorldBox& WorldBoxCache::update(const BoxCollider& box) {
    if (turnsMatch(box)) {
        // The axes, half sizes and bounds' extent stand; the centre moved. Up to the first
        // object that moved, it stands where it stood.
        int level = 0;
        Vec3 point = box.center();
        const Object* o = &box.object();
        if (sameBits(center_, point)) {
            for (; level < depth_; ++level, o = o->parent()) {
                const Turn& turn = chain_[static_cast<std::size_t>(level)];
                if (!sameBits(turn.position, o->transform().localPosition())) break;
                point = turn.point;
            }
        } else {
            center_ = point;
        }
        box_.center = carry(o, level, point);
        box_.aabbMin = box_.center - box_.extent;
        box_.aabbMax = box_.center + box_.extent;
        return box_;
    }
    box_ = box.worldBox();
    record(box);
    return box_;
}

}  // namespace rs
