// Vector, rotation and colour types shared by every engine module.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each component nominally 0..1. Values above 1 are kept as set and
// only clamped when drawn (the game stores a red of 255 on purpose).
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

// Euler angles in degrees, applied in the order Z, then X, then Y (the
// convention scene files and game code use for values such as (1, 1, 180)).
Quat quatFromEulerDegrees(const Vec3& euler);
Vec3 eulerDegreesFromQuat(const Quat& q);

}  // namespace engine
