// Turns pointer presses and releases into button clicks.
#pragma once

#include <vector>

#include "engine/services/Input.h"

namespace engine {

class World;

class UiSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem();
    // Frame phase 1.
    void processInput(const std::vector<PointerEvent>& events);

private:
    World& world_;
};

}  // namespace engine
