/*
 * Queues the browser's pointer events as they arrive and hands them to the game once a frame. The
 * page's script calls the exported C functions with the pointer it was given at construction, and
 * the destructor clears it.
 */
#include "engine/web/WebInput.h"

#include <emscripten.h>

#include <utility>

#include "engine/ui/Letterbox.h"

// clang-format off
EM_JS(void, kelvora_html5_attach_input, (engine::WebInput* input), {
    Module.html5.input.attach(input);
});
// clang-format on

extern "C" {

EMSCRIPTEN_KEEPALIVE void kelvora_web_pointer(engine::WebInput* input, int pressed, int id, float x, float y, int width,
                                              int height) {
    input->pointer(pressed != 0, id, x, y, width, height);
}

EMSCRIPTEN_KEEPALIVE void kelvora_web_back(engine::WebInput* input) {
    input->backKey();
}

EMSCRIPTEN_KEEPALIVE void kelvora_web_background(engine::WebInput* input) {
    input->toBackground();
}

}  // extern "C"

namespace engine {

WebInput::WebInput() {
    kelvora_html5_attach_input(this);
}

WebInput::~WebInput() {
    kelvora_html5_attach_input(nullptr);
}

void WebInput::pointer(bool pressed, int id, float x, float y, int width, int height) {
    // A canvas with no area has no letterbox, and no taps worth mapping.
    if (width <= 0 || height <= 0) return;
    // Mapped with the canvas size that came with the event, so a resize before the next frame does
    // not move the tap.
    queued_.push_back({pressed ? PointerEvent::Kind::Press : PointerEvent::Kind::Release, id,
                       Letterbox(width, height).toCanvas({x, y})});
}

std::vector<PointerEvent> WebInput::beginFrame() {
    back_.settle();
    background_.settle();
    // Leaves an empty queue behind, so each event is handed out once.
    return std::exchange(queued_, {});
}

}  // namespace engine
