// The screen the game is shown on, and how layout units map to it.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// Layout: a reference canvas of 1080 × 1920 layout units, origin at the
// centre, x right, y up, scaled to the window with letterboxing. World units
// are camera units: the camera shows 10 world units of height, so one layout
// unit is 10 / 1920 world units.
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;
inline constexpr float kWorldUnitsPerLayoutUnit = 10.0f / 1920.0f;

// A window of another shape shows more than the canvas on its longer axis,
// up to these sizes: a 4:3 tablet's width and a 22:9 phone's height. Art
// that is to reach every edge is drawn to cover this much.
inline constexpr float kMostVisibleWidth = kCanvasHeight * 3.0f / 4.0f;
inline constexpr float kMostVisibleHeight = kCanvasWidth * 22.0f / 9.0f;

// An upright rectangle in layout units about the canvas centre, y up.
struct LayoutRect {
    Vec2 min{-kCanvasWidth * 0.5f, -kCanvasHeight * 0.5f};
    Vec2 max{kCanvasWidth * 0.5f, kCanvasHeight * 0.5f};

    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// Sleep timeout values: the platform's own setting, or never.
inline constexpr int kSleepTimeoutSystem = -2;
inline constexpr int kSleepTimeoutNever = -1;

struct Screen {
    // In pixels: the window's size on desktop, the display's on a phone.
    int width = 1080;
    int height = 1920;
    int sleepTimeout = kSleepTimeoutSystem;
    // What the window shows of the layout: the canvas, and beyond it on the
    // window's longer axis (Letterbox::visibleRect). The safe area is the part
    // no notch, rounded corner or home bar covers; buttons keep inside it
    // (RectTransform::stick). Both are the canvas unless a runner says more.
    LayoutRect visible{};
    LayoutRect safe{};
    // The canvas seen from its other end: drawn and tapped turned half a turn
    // about its centre, while the scene keeps its own positions. A
    // rectangle marked upright (RectTransform::upright), and everything under
    // it, stays as the canvas has it.
    bool halfTurn = false;
};

}  // namespace engine
