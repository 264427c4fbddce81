#include "engine/core/Math.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float normalizedDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Round tiny negatives produced by fmod back to 0 so 360 reads as 0.
    if (d >= 359.9999f) d = 0.0f;
    return d;
}
}  // namespace

Quat quatFromEulerDegrees(const Vec3& euler) {
    const Quat qx = glm::angleAxis(euler.x * kDegToRad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(euler.y * kDegToRad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(euler.z * kDegToRad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerDegreesFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Inverse of R = Ry * Rx * Rz.
    const Mat4 m = glm::mat4_cast(q);
    // glm is column-major: m[col][row]; rRC below is row R, column C.
    const float r12 = m[2][1];
    const float sx = -r12;
    float x, y, z;
    if (std::fabs(sx) < 0.999999f) {
        x = std::asin(std::fmax(-1.0f, std::fmin(1.0f, sx)));
        y = std::atan2(m[2][0], m[2][2]);  // r02, r22
        z = std::atan2(m[0][1], m[1][1]);  // r10, r11
    } else {
        // Gimbal lock: fold the whole turn into y.
        x = sx > 0 ? 1.5707963f : -1.5707963f;
        y = std::atan2(-m[0][2], m[0][0]);  // -r20, r00
        z = 0.0f;
    }
    return {normalizedDegrees(x * kRadToDeg), normalizedDegrees(y * kRadToDeg), normalizedDegrees(z * kRadToDeg)};
}

}  // namespace engine
