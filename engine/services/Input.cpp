/*
 * Gives each frame the scripted input that arrived since the last.
 */
#include "engine/services/Input.h"

#include <utility>

namespace engine {

std::vector<PointerEvent> ScriptedInput::beginFrame() {
    back_.settle();
    background_.settle();
    return std::exchange(queued_, {});
}

}  // namespace engine
