#include "engine/services/Input.h"

#include <utility>

namespace engine {

std::vector<PointerEvent> ScriptedInput::beginFrame() {
    backThisFrame_ = std::exchange(backQueued_, false);
    return std::exchange(queued_, {});
}

}  // namespace engine
