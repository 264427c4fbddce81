// Grouped sheep drawn standing in a line along their lane, each side's
// behind its foremost sheep, rather than on top of each other where they
// joined. Only a drawing offset: each sheep's drawn parts move
// (SheepController::setDrawnOffset), never the sheep itself, so its body,
// its place and everything the rules read stay exactly where they are.
//
// It sits on the group template beside the group's LineParentController and
// lines up the group's two side containers each frame (onUpdate).
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
class TypeRegistry;
}  // namespace engine

class GroupLine : public engine::Behaviour {
public:
    void onUpdate() override;

    // Lines up one side container's sheep; `ahead` is +1 when that side's
    // sheep face up the screen (side 1), -1 when down.
    static void lineUp(engine::SceneObject& container, float ahead);

    static void registerType(engine::TypeRegistry& registry);
};
