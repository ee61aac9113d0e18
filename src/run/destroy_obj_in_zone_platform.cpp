// Platforms make room for themselves: once across the track, and by hiding what stands in the way.
#include "run/destroy_obj_in_zone_platform.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/collider.h"
#include "platform/mesh.h"
#include "platform/object.h"

namespace rs {

namespace {

constexpr float kPlatformHeight = -2.3f;
constexpr long kRightX = -10;
constexpr long kLeftX = -15;

// The train and the clean-up volume are never in a platform's way.
constexpr std::array<std::string_view, 4> kNeverHiddenNames = {"Wagon_1", "Wagon_2", "Locomotive",
                                                               "Destroy all objects"};

// Nor is what is meant to stay in sight, or a blocked spot's marker.
BoxMesh* meshInTheWay(const Object& other) {
    for (std::string_view name : kNeverHiddenNames)
        if (other.name == name) return nullptr;
    if (other.tag == "DontDestroy" || other.tag == "Map") return nullptr;
    return other.getComponent<BoxMesh>();
}

}  // namespace

void DestroyObjInZonePlatform::triggerEnter(BoxCollider& other) {
    if (!change && other.object().tag == "Map") moveAcrossTheTrack();
    if (BoxMesh* mesh = meshInTheWay(other.object())) mesh->setEnabled(false);
}

void DestroyObjInZonePlatform::triggerLeave(BoxCollider& other) {
    if (BoxMesh* mesh = meshInTheWay(other.object())) mesh->setEnabled(true);
}

// A platform off the usual two places stays where it is, only turned to face the track as
// those on the right do.
void DestroyObjInZonePlatform::moveAcrossTheTrack() {
    Transform& transform = object().transform();
    Vec3 position = transform.position();
    long roundedX = std::lround(position.x);
    float x = position.x;
    float yaw = 0;
    if (roundedX == kLeftX) {
        x = static_cast<float>(kRightX);
    } else if (roundedX == kRightX) {
        x = static_cast<float>(kLeftX);
        yaw = 180;
    }
    transform.setPosition({x, kPlatformHeight, position.z});
    transform.setRotation(Quat::yaw(yaw));
    change = true;
}

}  // namespace rs
