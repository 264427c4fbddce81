// The input the game reads: a script's while one plays, the page's pointers
// otherwise. Both inputs are owned by the caller and must outlive it.
#pragma once

#include <vector>

#include "engine/services/Input.h"

class SwitchedInput final : public engine::Input {
public:
    explicit SwitchedInput(engine::Input& current) : current_(&current) {}
    // From the next frame on, `input` is read.
    void use(engine::Input& input) { current_ = &input; }
    std::vector<engine::PointerEvent> beginFrame() override;
    bool backKeyWentDown() const override;
    bool wentToBackground() const override;

private:
    engine::Input* current_;
};
