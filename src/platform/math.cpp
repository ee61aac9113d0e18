// Vector, quaternion and matrix operations.
#include "platform/math.h"

namespace rs {

// Builds rotations and the 4x4 transforms that place, view and project points. Matrices are
// indexed column first, m[column][row], with the translation in column 3, and points are
// multiplied as columns on the right.
Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 a = normalized(axis);
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // Quaternion products do not commute, so swapping these factors changes the resulting
    // rotation.
    return axisAngle({0, 1, 0}, yDeg) * axisAngle({1, 0, 0}, xDeg) * axisAngle({0, 0, 1}, zDeg);
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Mat4 out;
    Vec3 cx = r.rotate({1, 0, 0}) * s.x;
    Vec3 cy = r.rotate({0, 1, 0}) * s.y;
    Vec3 cz = r.rotate({0, 0, 1}) * s.z;
    out.m[0] = {cx.x, cx.y, cx.z, 0};
    out.m[1] = {cy.x, cy.y, cy.z, 0};
    out.m[2] = {cz.x, cz.y, cz.z, 0};
    out.m[3] = {t.x, t.y, t.z, 1};
    return out;
}

Mat4 Mat4::perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    float f = 1.0f / std::tan(fovYDeg * kDegToRad * 0.5f);
    Mat4 out;
    out.m = {};
    out.m[0][0] = f / aspect;
    out.m[1][1] = f;
    // With the w set below, depth nearZ maps to -1 and farZ to 1 after the divide.
    out.m[2][2] = (farZ + nearZ) / (farZ - nearZ);
    // Copies z into w, so transformPoint divides by the distance along +z.
    out.m[2][3] = 1;
    out.m[3][2] = -2 * farZ * nearZ / (farZ - nearZ);
    return out;
}

Mat4 Mat4::view(Vec3 eye, Quat r) {
    Quat inv = r.inverse();
    Mat4 rot = trs({}, inv, {1, 1, 1});
    // Moves the eye to the origin: a point p becomes inv.rotate(p - eye).
    Vec3 t = inv.rotate(-eye);
    rot.m[3] = {t.x, t.y, t.z, 1};
    return rot;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            // The product applies o first, then this matrix.
            for (int k = 0; k < 4; ++k) sum += m[k][r] * o.m[c][k];
            out.m[c][r] = sum;
        }
    return out;
}

std::array<float, 4> Mat4::transform4(Vec3 p) const {
    std::array<float, 4> out{};
    for (int r = 0; r < 4; ++r) out[r] = m[0][r] * p.x + m[1][r] * p.y + m[2][r] * p.z + m[3][r];
    return out;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    auto v = transform4(p);
    // A zero w is replaced by 1 to avoid dividing by zero.
    float w = v[3] != 0 ? v[3] : 1;
    return {v[0] / w, v[1] / w, v[2] / w};
}

}  // namespace rs
