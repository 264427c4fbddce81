#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/ui/Letterbox.h"

namespace engine {

void SdlInput::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
}

Vec2 SdlInput::toCanvas(Vec2 windowPixel) const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    // A minimised window has no size and gets no pointer events worth mapping.
    if (width <= 0 || height <= 0) return Vec2(0.0f);
    return Letterbox(width, height).toCanvas(windowPixel);
}

int SdlInput::pointerForFinger(SDL_TouchID touch, SDL_FingerID finger, bool pressed) {
    const auto key = std::make_pair(touch, finger);
    if (const auto found = fingers_.find(key); found != fingers_.end()) {
        const int pointer = found->second;
        if (!pressed) fingers_.erase(found);
        return pointer;
    }
    // The smallest id no finger holds, so ids stay small and are reused.
    const auto taken = [this](int id) {
        for (const auto& entry : fingers_) {
            if (entry.second == id) return true;
        }
        return false;
    };
    int pointer = 1;
    while (taken(pointer)) ++pointer;
    if (pressed) fingers_.emplace(key, pointer);
    return pointer;
}

void SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            // The player is away from a minimised or unfocused window: the
            // game pauses, as it does when a phone hides it.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                background_.raise();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background_.raise();
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
                back_.raise();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A finger also arrives as a made-up mouse click; the finger event
            // itself is the one taken.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            int width = 0;
            int height = 0;
            int pixelWidth = 0;
            int pixelHeight = 0;
            SDL_GetWindowSize(window_, &width, &height);
            SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
            // Mouse positions are in window points, which a high-density
            // display makes smaller than pixels.
            const float toPixels = width > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(width) : 1.0f;
            const Vec2 pixel(static_cast<float>(event.button.x) * toPixels,
                             static_cast<float>(event.button.y) * toPixels);
            const auto kind =
                event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Press : PointerEvent::Kind::Release;
            queued_.push_back({kind, 0, toCanvas(pixel)});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // With the mouse-to-touch hint a click also arrives as a finger.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const bool pressed = event.type == SDL_FINGERDOWN;
            int pixelWidth = 0;
            int pixelHeight = 0;
            SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
            const Vec2 pixel(event.tfinger.x * static_cast<float>(pixelWidth),
                             event.tfinger.y * static_cast<float>(pixelHeight));
            const int pointer = pointerForFinger(event.tfinger.touchId, event.tfinger.fingerId, pressed);
            queued_.push_back(
                {pressed ? PointerEvent::Kind::Press : PointerEvent::Kind::Release, pointer, toCanvas(pixel)});
            break;
        }
        default:
            break;
    }
}

std::vector<PointerEvent> SdlInput::beginFrame() {
    back_.settle();
    background_.settle();
    return std::exchange(queued_, {});
}

}  // namespace engine
