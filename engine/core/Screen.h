// The screen the game is shown on, and how layout units map to it.
#pragma once

namespace engine {

// Layout: a reference canvas of 1080 × 1920 layout units, origin at the
// centre, x right, y up, scaled to the window with letterboxing. World units
// are camera units: the camera shows 10 world units of height, so one layout
// unit is 10 / 1920 world units.
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;
inline constexpr float kWorldUnitsPerLayoutUnit = 10.0f / 1920.0f;

// Sleep timeout values: the platform's own setting, or never.
inline constexpr int kSleepTimeoutSystem = -2;
inline constexpr int kSleepTimeoutNever = -1;

struct Screen {
    // In pixels: the window's size on desktop, the display's on a phone.
    int width = 1080;
    int height = 1920;
    int sleepTimeout = kSleepTimeoutSystem;
    // The canvas seen from its other end: drawn and tapped turned half a turn
    // about its centre, while the scene keeps its own positions. A
    // rectangle marked upright (RectTransform::upright), and everything under
    // it, stays as the canvas has it.
    bool halfTurn = false;
};

}  // namespace engine
