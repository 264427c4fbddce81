// Input as the frame loop reads it: pointer presses and releases, the back
// key, and the news that the game went to the background.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    enum class Kind { Press, Release };
    Kind kind = Kind::Press;
    // Several pointers (mouse, fingers) are independent; each keeps its id
    // from press to release.
    int pointer = 0;
    // Canvas layout units: origin at the centre, x to the right, y up.
    Vec2 position{0.0f};
};

// A platform signal that arrives between frames and is seen by exactly one
// frame: raise() it as it arrives, settle() it at the start of every frame.
class FrameLatch {
public:
    void raise() { raised_ = true; }
    void settle() {
        thisFrame_ = raised_;
        raised_ = false;
    }
    bool thisFrame() const { return thisFrame_; }

private:
    bool raised_ = false;
    bool thisFrame_ = false;
};

class Input {
public:
    virtual ~Input() = default;
    // Called once at the start of every frame (phase 1): takes the pointer
    // events that arrived since the last frame, in arrival order, and latches
    // the back key for this frame.
    virtual std::vector<PointerEvent> beginFrame() = 0;
    // Whether the back key went down in this frame.
    virtual bool backKeyWentDown() const = 0;
    // Whether the game went to the background since the last frame: its
    // window was minimised or lost the focus, or its page was hidden. A game
    // pauses then, as a phone game does when another app comes up.
    virtual bool wentToBackground() const = 0;
};

// Input fed by code: tests and the headless runner. Whatever is queued
// reaches the next frame.
class ScriptedInput final : public Input {
public:
    void press(int pointer, Vec2 position) { queued_.push_back({PointerEvent::Kind::Press, pointer, position}); }
    void release(int pointer, Vec2 position) { queued_.push_back({PointerEvent::Kind::Release, pointer, position}); }
    void tap(Vec2 position, int pointer = 0) {
        press(pointer, position);
        release(pointer, position);
    }
    void pressBackKey() { back_.raise(); }
    void sendToBackground() { background_.raise(); }

    std::vector<PointerEvent> beginFrame() override;
    bool backKeyWentDown() const override { return back_.thisFrame(); }
    bool wentToBackground() const override { return background_.thisFrame(); }

private:
    std::vector<PointerEvent> queued_;
    FrameLatch back_;
    FrameLatch background_;
};

}  // namespace engine
