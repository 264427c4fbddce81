// Input from the page: every pointer (each finger, the mouse, a pen) with
// its own id, so two players tap at once; Escape and the browser's Back
// button as the back key; the page being hidden as going to the background.
// html5.js listens on the canvas, the window and the document and hands each
// event in through the functions below.
#pragma once

#include <vector>

#include "engine/services/Input.h"

namespace engine {

class WebInput final : public Input {
public:
    // Connects the page's listeners to this input; they are disconnected
    // when it is destroyed. One input at a time.
    WebInput();
    ~WebInput() override;
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // A press or release at a point of the canvas element, in device pixels
    // from its top-left corner, mapped through the letterbox of a canvas of
    // width × height device pixels.
    void pointer(bool pressed, int id, float x, float y, int width, int height);
    void backKey() { back_.raise(); }
    // The page was hidden (another tab, the phone's home screen). The page
    // runs the frame that takes it before it stops running frames.
    void toBackground() { background_.raise(); }

    std::vector<PointerEvent> beginFrame() override;
    bool backKeyWentDown() const override { return back_.thisFrame(); }
    bool wentToBackground() const override { return background_.thisFrame(); }

private:
    std::vector<PointerEvent> queued_;
    FrameLatch back_;
    FrameLatch background_;
};

}  // namespace engine
