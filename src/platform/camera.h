// The scene's camera: a perspective view from its object's placement, looking along its +z.
#pragma once

#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/math.h"

namespace rs {

class Camera : public ComponentOf<Camera> {
public:
    static constexpr std::string_view kTypeName = "Camera";
    bool passive() const override { return true; }

    float fieldOfView = 60;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 400;
    Color background{0.53f, 0.75f, 0.92f, 1};

    Mat4 viewProjection(int screenWidth, int screenHeight) const;
    // The world ray through a screen point (pixels, origin top left).
    void screenRay(Vec2 screen, int screenWidth, int screenHeight, Vec3& origin,
                   Vec3& direction) const;
    // Screen pixels of a world point; false when it is behind the camera.
    bool worldToScreen(Vec3 world, int screenWidth, int screenHeight, Vec2& screen) const;
    // The same through a view already worked out: several points of one frame share it.
    static bool project(const Mat4& viewProjection, Vec3 world, int screenWidth, int screenHeight,
                        Vec2& screen);

    void fields(FieldVisitor& v) override {
        v.field("fieldOfView", fieldOfView);
        v.field("nearPlane", nearPlane);
        v.field("farPlane", farPlane);
    }
};

}  // namespace rs
