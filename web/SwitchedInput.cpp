/*
 * Passes each question on to the input chosen last, keeping no input state itself.
 */
#include "web/SwitchedInput.h"

std::vector<engine::PointerEvent> SwitchedInput::beginFrame() {
    return current_->beginFrame();
}

bool SwitchedInput::backKeyWentDown() const {
    return current_->backKeyWentDown();
}

bool SwitchedInput::wentToBackground() const {
    return current_->wentToBackground();
}
