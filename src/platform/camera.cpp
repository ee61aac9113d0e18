// Camera projection and screen rays.
#include "platform/camera.h"

#include <cmath>

#include "platform/object.h"

namespace rs {

namespace {
float aspectOf(int w, int h) {
    // A height of zero or less gives 1, so nothing divides by zero.
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1;
}
}  // namespace

Mat4 Camera::viewProjection(int screenWidth, int screenHeight) const {
    const Transform& t = object().transform();
    // The view applies first, bringing a world point into the camera's frame, then the projection.
    return Mat4::perspective(fieldOfView, aspectOf(screenWidth, screenHeight), nearPlane,
                             farPlane) *
           Mat4::view(t.position(), t.rotation());
}

void Camera::screenRay(Vec2 screen, int screenWidth, int screenHeight, Vec3& origin,
                       Vec3& direction) const {
    const Transform& t = object().transform();
    // Pixels become -1 to 1: at width 200, x of 0, 100 and 200 gives -1, 0 and 1. The y below is
    // flipped, since pixel rows count downwards.
    float ndcX = screenWidth > 0 ? 2 * screen.x / static_cast<float>(screenWidth) - 1 : 0;
    float ndcY = screenHeight > 0 ? 1 - 2 * screen.y / static_cast<float>(screenHeight) : 0;
    float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    // One unit ahead, the view reaches tanHalf up and tanHalf times the aspect sideways.
    Vec3 local{ndcX * tanHalf * aspectOf(screenWidth, screenHeight), ndcY * tanHalf, 1};
    origin = t.position();
    direction = normalized(t.rotation().rotate(local));
}

bool Camera::worldToScreen(Vec3 world, int screenWidth, int screenHeight, Vec2& screen) const {
    return project(viewProjection(screenWidth, screenHeight), world, screenWidth, screenHeight,
                   screen);
}

bool Camera::project(const Mat4& viewProjection, Vec3 world, int screenWidth, int screenHeight,
                     Vec2& screen) {
    auto clip = viewProjection.transform4(world);
    // Refused before the division, which would blow up near zero and mirror points behind;
    // `screen` stays unchanged.
    if (clip[3] <= 1e-6f) return false;
    float ndcX = clip[0] / clip[3], ndcY = clip[1] / clip[3];
    // Nothing is clamped: a point outside the view still returns true, with pixels beyond the
    // screen's edges.
    screen = {(ndcX + 1) * 0.5f * static_cast<float>(screenWidth),
              (1 - ndcY) * 0.5f * static_cast<float>(screenHeight)};
    return true;
}

}  // namespace rs
