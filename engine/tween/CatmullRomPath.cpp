#include "engine/tween/CatmullRomPath.h"

#include <algorithm>
#include <string>

#include "engine/core/Check.h"

namespace engine {

namespace {
// Table samples per segment. Each lookup refines its guess with a Newton step
// on the arc length, which keeps the speed within 0.1% on smooth curves;
// this many samples also hold it within 1% through near-cusps, where the
// speed along the curve drops sharply.
constexpr int kSamplesPerSegment = 32;
constexpr float kStill = 1e-12f;
}  // namespace

float CatmullRomPath::Segment::arcLength(float from, float to) const {
    // Simpson's rule: the speed along a cubic is smooth over a table step.
    const float mid = 0.5f * (from + to);
    return (to - from) / 6.0f *
           (glm::length(velocity(from)) + 4.0f * glm::length(velocity(mid)) + glm::length(velocity(to)));
}

CatmullRomPath::CatmullRomPath(std::span<const Vec3> points) {
    KELVORA_CHECK(points.size() >= 4,
                  "a Catmull-Rom path needs at least 4 points (the first and last only steer "
                  "its ends), got " +
                      std::to_string(points.size()));
    segments_.reserve(points.size() - 3);
    for (std::size_t i = 0; i + 3 < points.size(); ++i) {
        const Vec3& p0 = points[i];
        const Vec3& p1 = points[i + 1];
        const Vec3& p2 = points[i + 2];
        const Vec3& p3 = points[i + 3];
        segments_.push_back(
            {p1, 0.5f * (p2 - p0), p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3, 0.5f * (3.0f * (p1 - p2) + p3 - p0)});
    }
    end_ = points[points.size() - 2];

    distances_.reserve(segments_.size() * kSamplesPerSegment + 1);
    distances_.push_back(0.0f);
    for (const Segment& segment : segments_) {
        for (int j = 0; j < kSamplesPerSegment; ++j) {
            const float from = static_cast<float>(j) / kSamplesPerSegment;
            const float to = static_cast<float>(j + 1) / kSamplesPerSegment;
            distances_.push_back(distances_.back() + segment.arcLength(from, to));
        }
    }
}

CatmullRomPath::Sample CatmullRomPath::at(float distance) const {
    auto direction = [](const Vec3& velocity) {
        const float speed = glm::length(velocity);
        return speed > kStill ? velocity / speed : Vec3(0.0f);
    };
    if (distance >= length()) return {end_, direction(segments_.back().velocity(1.0f))};

    distance = std::max(distance, 0.0f);
    const auto above = std::upper_bound(distances_.begin(), distances_.end(), distance);
    const auto k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(above - distances_.begin() - 1, 0));
    const Segment& segment = segments_[k / kSamplesPerSegment];
    const float from = static_cast<float>(k % kSamplesPerSegment) / kSamplesPerSegment;
    const float to = from + 1.0f / kSamplesPerSegment;
    const float span = distances_[k + 1] - distances_[k];
    float t = span > 0.0f ? from + (distance - distances_[k]) / span * (to - from) : from;
    // The guess assumes even speed across the sample; one Newton step on the
    // arc length corrects it.
    const float speed = glm::length(segment.velocity(t));
    if (speed > kStill) {
        t = std::clamp(t - (distances_[k] + segment.arcLength(from, t) - distance) / speed, from, to);
    }
    return {segment.position(t), direction(segment.velocity(t))};
}

}  // namespace engine
