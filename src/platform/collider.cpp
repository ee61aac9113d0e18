// Overlap of oriented boxes by separating axes; ray entry by slabs.
#include "platform/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"

namespace rs {

// The setters tell the scene about real changes only, comparing first so that rewriting the same
// value costs nothing. worldBox turns the local centre and size into an oriented box with its
// bounds worked out in advance. overlaps and rayHit are pure functions of such boxes: the first
// rejects on the bounds before trying separating axes, the second narrows a ray's interval axis by
// axis.
void BoxCollider::setCenter(Vec3 center) {
    if (sameBits(center, center_)) return;
    center_ = center;
    reportPlacementChange();
}

void BoxCollider::setSize(Vec3 size) {
    if (sameBits(size, size_)) return;
    size_ = size;
    reportPlacementChange();
}

void BoxCollider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    reportPlacementChange();
}

void BoxCollider::fields(FieldVisitor& v) {
    // Through the setters, so that whatever a visitor writes is reported.
    Vec3 c = center_, s = size_;
    bool trigger = isTrigger_, on = enabled();
    v.field("center", c);
    v.field("size", s);
    v.field("isTrigger", trigger);
    v.field("enabled", on);
    setCenter(c);
    setSize(s);
    setTrigger(trigger);
    setEnabled(on);
}

WorldBox BoxCollider::worldBox() const {
    const Transform& t = object().transform();
    Quat rotation = t.rotation();
    Vec3 scale = t.lossyScale();
    WorldBox box;
    box.center = t.transformPoint(center_);
    box.axes[0] = rotation.rotate({1, 0, 0});
    box.axes[1] = rotation.rotate({0, 1, 0});
    box.axes[2] = rotation.rotate({0, 0, 1});
    // A negative scale or size mirrors the box, but half extents must stay non-negative for the
    // tests below.
    box.half = {std::abs(size_.x * scale.x) * 0.5f, std::abs(size_.y * scale.y) * 0.5f,
                std::abs(size_.z * scale.z) * 0.5f};
    Vec3 extent;
    for (int i = 0; i < 3; ++i) {
        float h = i == 0 ? box.half.x : i == 1 ? box.half.y : box.half.z;
        // Each box axis adds its reach along the world axes. A unit box turned 45 degrees about y
        // reaches 0.5 * 0.707 twice, about 0.707, along x and z.
        extent.x += std::abs(box.axes[i].x) * h;
        extent.y += std::abs(box.axes[i].y) * h;
        extent.z += std::abs(box.axes[i].z) * h;
    }
    box.extent = extent;
    box.aabbMin = box.center - extent;
    box.aabbMax = box.center + extent;
    auto onAnAxis = [](Vec3 a) {
        // Two components near zero leave the axis along a world axis, so quarter turns count as
        // aligned too.
        int zeros = (std::abs(a.x) < 1e-5f) + (std::abs(a.y) < 1e-5f) + (std::abs(a.z) < 1e-5f);
        return zeros == 2;
    };
    box.axisAligned = onAnAxis(box.axes[0]) && onAnAxis(box.axes[1]) && onAnAxis(box.axes[2]);
    return box;
}

namespace {

float halfOn(const WorldBox& box, int i) {
    return i == 0 ? box.half.x : i == 1 ? box.half.y : box.half.z;
}

// Half the box's extent projected on `axis`.
float projectedRadius(const WorldBox& box, Vec3 axis) {
    float r = 0;
    for (int i = 0; i < 3; ++i) r += std::abs(dot(box.axes[i], axis)) * halfOn(box, i);
    return r;
}

bool separatedOn(const WorldBox& a, const WorldBox& b, Vec3 axis) {
    if (dot(axis, axis) < 1e-10f) return false;  // parallel edges give no axis
    // The axis needs no normalising: its length scales the distance and both radii alike.
    float distance = std::abs(dot(b.center - a.center, axis));
    // Strictly greater, so boxes that just touch overlap, as in the bounds test.
    return distance > projectedRadius(a, axis) + projectedRadius(b, axis);
}

}  // namespace

bool overlaps(const WorldBox& a, const WorldBox& b) {
    if (a.aabbMax.x < b.aabbMin.x || b.aabbMax.x < a.aabbMin.x) return false;
    if (a.aabbMax.y < b.aabbMin.y || b.aabbMax.y < a.aabbMin.y) return false;
    if (a.aabbMax.z < b.aabbMin.z || b.aabbMax.z < a.aabbMin.z) return false;
    // For two aligned boxes the bounds are the boxes, so the test above has already decided.
    if (a.axisAligned && b.axisAligned) return true;
    for (int i = 0; i < 3; ++i) {
        if (separatedOn(a, b, a.axes[i]) || separatedOn(a, b, b.axes[i])) return false;
    }
    // Face axes alone miss boxes kept apart edge to edge; the nine cross products cover those.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separatedOn(a, b, cross(a.axes[i], b.axes[j]))) return false;
    return true;
}

std::optional<float> rayHit(const WorldBox& box, Vec3 origin, Vec3 direction) {
    // Starting at 0 discards hits behind the origin and makes a ray that begins inside the box
    // return 0.
    float enter = 0, leave = 1e30f;
    Vec3 toOrigin = origin - box.center;
    for (int i = 0; i < 3; ++i) {
        float e = dot(box.axes[i], toOrigin);
        float f = dot(box.axes[i], direction);
        float h = halfOn(box, i);
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, otherwise this axis sets no limit.
        if (std::abs(f) < 1e-9f) {
            if (std::abs(e) > h) return std::nullopt;
            continue;
        }
        // With e = -5, f = 1 and h = 1 the ray is between the faces from 4 to 6. A negative f
        // reverses the two, hence the swap.
        float t1 = (-e - h) / f, t2 = (-e + h) / f;
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave) return std::nullopt;
    }
    // Measured in lengths of `direction`, so it is a true distance when that is a unit vector.
    return enter;
}

}  // namespace rs
