// The collision workload both physics benchmarks run: boxes walking up and
// down lanes, teleported every step, through static trigger areas and past
// static solid boxes. The density stays the same at every size: more boxes
// means more lanes.
#pragma once

#include <cmath>
#include <vector>

namespace bench {

struct Rect {
    float x, y, width, height;
};

class LaneWorkload {
public:
    static constexpr int kPerLane = 100;
    static constexpr float kLaneGap = 0.6f;
    static constexpr float kLaneLength = 40.0f;
    static constexpr float kMoverSize = 0.26f;  // 50 layout units
    static constexpr double kStep = 0.02;

    explicit LaneWorkload(int movers) : movers_(movers), lanes_((movers + kPerLane - 1) / kPerLane) {
        for (int lane = 0; lane < lanes_; ++lane) {
            const float x = laneX(lane);
            for (float y : {-15.0f, -5.0f, 5.0f, 15.0f}) triggers_.push_back({x, y, 0.5f, 1.0f});
            for (float y : {-10.0f, 10.0f}) solids_.push_back({x, y, 0.3f, 0.3f});
        }
    }

    int movers() const { return movers_; }
    const std::vector<Rect>& triggers() const { return triggers_; }
    const std::vector<Rect>& solids() const { return solids_; }

    // Where mover i stands at a step: half the movers of a lane walk up, half
    // down, at 0.8 to 1.2 units per second, wrapping at the lane's ends.
    void position(int i, long step, float& x, float& y) const {
        const int lane = i / kPerLane;
        const int k = i % kPerLane;
        const float direction = k % 2 == 0 ? 1.0f : -1.0f;
        const float speed = 0.8f + 0.1f * static_cast<float>(k % 5);
        const float start = kLaneLength * static_cast<float>(k) / kPerLane;
        const float travelled = static_cast<float>(std::fmod(speed * kStep * static_cast<double>(step), kLaneLength));
        float along = std::fmod(start + direction * travelled + kLaneLength, kLaneLength);
        x = laneX(lane);
        y = along - kLaneLength / 2;
    }

private:
    static float laneX(int lane) { return kLaneGap * static_cast<float>(lane); }

    int movers_;
    int lanes_;
    std::vector<Rect> triggers_;
    std::vector<Rect> solids_;
};

}  // namespace bench
