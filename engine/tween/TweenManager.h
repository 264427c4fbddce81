// Tweens: timed interpolations of values, positions, scales and colours.
#pragma once

namespace engine {

class World;

class TweenManager {
public:
    explicit TweenManager(World& world);
    ~TweenManager();
    // Frame phase 6.
    void advance(double scaledSeconds);
    void cancelAll();

private:
    World& world_;
};

}  // namespace engine
