// A Catmull-Rom spline through points, walked by arc length.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The curve runs from the second point to the second-to-last one through
// every point between; the first and last point only steer its ends. A
// table of arc lengths lets a walker place itself by distance along the
// curve, so equal distances give equal travel whatever the spacing of the
// points.
class CatmullRomPath {
public:
    struct Sample {
        Vec3 position;
        // Along the direction of travel; zero where the curve stands still.
        Vec3 direction;
    };

    // Needs at least 4 points (an EngineError says so otherwise).
    explicit CatmullRomPath(std::span<const Vec3> points);

    float length() const { return distances_.back(); }
    // The point at this distance from the start, clamped to 0..length().
    Sample at(float distance) const;

private:
    // One piece between two consecutive inner points: a + b t + c t² + d t³.
    struct Segment {
        Vec3 a, b, c, d;
        Vec3 position(float t) const { return a + t * (b + t * (c + t * d)); }
        Vec3 velocity(float t) const { return b + t * (2.0f * c + t * 3.0f * d); }
        float arcLength(float from, float to) const;
    };

    std::vector<Segment> segments_;
    // Arc length from the start at each table sample.
    std::vector<float> distances_;
    Vec3 end_;
};

}  // namespace engine
