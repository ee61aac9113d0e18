// World boxes that only moved.
#include "platform/world_box_cache.h"

#include "platform/object.h"

namespace rs {

// Keeps a collider's world box between calls and, when only positions along its parent chain or
// its own centre changed, works out just the centre and bounds again. update() asks firstMoved()
// for the lowest level that moved, and carry() replays the steps from there to the root,
// refreshing what they store. A changed size, rotation, scale or parent takes the whole box anew,
// and record() stores the chain again.
int WorldBoxCache::firstMoved(const BoxCollider& box, const Object*& moved) {
    if (depth_ < 0 || !sameBits(size_, box.size())) return -1;
    int first = depth_;
    const Object* o = &box.object();
    for (int level = 0; level < depth_; ++level, o = o->parent()) {
        Turn& turn = chain_[static_cast<std::size_t>(level)];
        if (!o || o->serial() != turn.object) return -1;  // a shorter way up
        const Transform& t = o->transform();
        if (t.version() == turn.version) continue;
        if (!sameBits(turn.rotation, t.localRotation()) || !sameBits(turn.scale, t.localScale()))
            return -1;
        turn.version = t.version();
        // Only the lowest move counts, as carry() rewrites the position and point of each level
        // above it.
        if (first == depth_ && !sameBits(turn.position, t.localPosition())) {
            first = level;
            moved = o;
        }
    }
    // An object left over means the chain grew at the top, so the stored steps no longer reach the
    // root.
    return o == nullptr ? first : -1;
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
        turn.version = t.version();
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
    // A chain longer than kDepth is not kept: -1 fails firstMoved(), so each update takes the full
    // box.
    depth_ = o ? -1 : level;
    if (depth_ < 0) return;
    center_ = box.center();
    carry(&box.object(), 0, center_);
}

const WorldBox& WorldBoxCache::update(const BoxCollider& box) {
    const Object* o = nullptr;
    if (int level = firstMoved(box, o); level >= 0) {
        // The axes, half sizes and bounds' extent stand; the centre moved. Up to the first
        // object that moved, it stands where it stood.
        Vec3 point = box.center();
        if (!sameBits(center_, point)) {
            center_ = point;
            level = 0;
            o = &box.object();
        } else if (level == depth_) {
            return box_;
        } else if (level > 0) {
            // The point stored one level down is this level's input: with three levels and level 1
            // moved, chain_[0].point goes through levels 1 and 2 only.
            point = chain_[static_cast<std::size_t>(level - 1)].point;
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
