// Things the engine itself puts over the game, such as a toast or a house
// ad: drawn after the scene, and given pointer events before the game sees
// them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/services/Input.h"

namespace engine {

class Overlay {
public:
    virtual ~Overlay() = default;
    // Real, unscaled seconds since the last frame: overlays go on while the
    // game is paused.
    virtual void advance(double realSeconds) = 0;
    virtual void appendDrawItems(DrawList& list) const = 0;
    // True when the overlay takes the event, so the game never sees it.
    virtual bool takePointer(const PointerEvent& event) {
        (void)event;
        return false;
    }
    // True when the overlay takes this frame's back key (a card the back key
    // closes, as on a phone), so the game never sees it.
    virtual bool takeBackKey() { return false; }
    // A finished overlay is dropped at the next advance.
    virtual bool finished() const = 0;
};

// The overlays on screen, oldest first (the newest draws on top and is
// offered pointer events first). Main thread only.
class OverlayStack {
public:
    void push(std::shared_ptr<Overlay> overlay);
    // Takes every overlay for which `matches` holds off the screen at once.
    void removeIf(const std::function<bool(const Overlay&)>& matches);
    // Advances every overlay, then drops the finished ones.
    void advance(double realSeconds);
    void appendDrawItems(DrawList& list) const;
    // The events no overlay took, in order. A release goes where its press
    // went, so a press taken by an overlay never clicks the game.
    std::vector<PointerEvent> filter(const std::vector<PointerEvent>& events);
    // Offers the back key to the overlays, newest first; true when one took it.
    bool takeBackKey();
    bool empty() const { return overlays_.empty(); }
    std::size_t size() const { return overlays_.size(); }

private:
    std::vector<std::shared_ptr<Overlay>> overlays_;
    // Pointers whose press an overlay took, until their release.
    std::vector<int> captured_;
};

// An input that hands the game only what the overlays leave: the pointer
// events and the back key, both settled once a frame in beginFrame().
class OverlayFilteredInput final : public Input {
public:
    OverlayFilteredInput(Input& inner, OverlayStack& overlays) : inner_(inner), overlays_(overlays) {}
    std::vector<PointerEvent> beginFrame() override;
    bool backKeyWentDown() const override { return backKey_; }
    bool wentToBackground() const override { return inner_.wentToBackground(); }

private:
    Input& inner_;
    OverlayStack& overlays_;
    bool backKey_ = false;
};

}  // namespace engine
