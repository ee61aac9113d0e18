// The train's check points against the platforms' stopping zones.
#include "run/check_points.h"

#include "platform/collider.h"
#include "platform/object.h"
#include "run/controller_platform.h"

namespace rs {

namespace {
// Matches the object's exact name, so both check points would ignore a zone named otherwise.
bool isStoppingZone(const BoxCollider& other) {
    return other.object().name == kStoppingZoneName;
}
}  // namespace

void Check_1::start() {
    ControllerPlatformScript = object().getComponentInParent<ControllerPlatform>();
}

void Check_1::triggerEnter(BoxCollider& other) {
    if (!isStoppingZone(other)) return;
    check_1 = true;
    // One request per stay in a zone. The latch is separate from check_1 because
    // ControllerPlatform::check() clears check_1 while the train may still be standing there.
    if (!createStationOne) {
        ControllerPlatform::createPlatform = true;
        createStationOne = true;
    }
}

void Check_1::triggerLeave(BoxCollider& other) {
    if (!isStoppingZone(other)) return;
    check_1 = false;
    createStationOne = false;
}

void Check_1::fields(FieldVisitor& v) {
    v.field("ControllerPlatformScript", ControllerPlatformScript);
    v.field("check_1", check_1);
    v.field("createStationOne", createStationOne);
}

void Check_2::start() {
    ControllerPlatformScript = object().getComponentInParent<ControllerPlatform>();
}

void Check_2::triggerEnter(BoxCollider& other) {
    if (isStoppingZone(other)) check_2 = true;
}

void Check_2::triggerLeave(BoxCollider& other) {
    if (!isStoppingZone(other)) return;
    check_2 = false;
    if (!continuation_game && ControllerPlatformScript) ControllerPlatformScript->CheckScore();
    // The static flag is used up by one departure, so the platform after that is settled as usual.
    // CheckScore() then tells a good stop from a missed one by its counts.
    continuation_game = false;
}

void Check_2::fields(FieldVisitor& v) {
    v.field("check_2", check_2);
    v.field("ControllerPlatformScript", ControllerPlatformScript);
}

}  // namespace rs
