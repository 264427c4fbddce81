// Input from SDL's events: the mouse (pointer 0) and every touch finger as
// independent pointers, Escape and the Android back key as the back key, a
// minimised or unfocused window (or a phone's app going to the background)
// as going to the background, and the window's close.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/services/Input.h"

struct SDL_Window;

namespace engine {

class SdlInput final : public Input {
public:
    // Positions are mapped through the window's letterbox at the time each
    // event is taken. The window must outlive the input.
    explicit SdlInput(SDL_Window* window) : window_(window) {}

    // Takes every waiting event. Call it before the frame's World::step, so
    // that what arrived (a minimise, for one) reaches that very frame.
    void pollEvents();
    void handle(const SDL_Event& event);
    // The window was closed (or the system asked the program to end).
    bool closeRequested() const { return closeRequested_; }

    std::vector<PointerEvent> beginFrame() override;
    bool backKeyWentDown() const override { return back_.thisFrame(); }
    bool wentToBackground() const override { return background_.thisFrame(); }

private:
    // A point in window pixels, y down, as canvas layout units.
    Vec2 toCanvas(Vec2 windowPixel) const;
    int pointerForFinger(SDL_TouchID touch, SDL_FingerID finger, bool pressed);

    SDL_Window* window_;
    std::vector<PointerEvent> queued_;
    FrameLatch back_;
    FrameLatch background_;
    bool closeRequested_ = false;
    // Fingers down, by device and finger, to their pointer ids (from 1; the
    // mouse is 0).
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
};

}  // namespace engine
