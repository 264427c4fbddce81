// A lane's spawn point: whether a sheep stands on it, and whose.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

// The sheep keep the two flags (they set them while they overlap the spawn
// point and clear them when they leave it). A sheep freed while it overlaps
// never gets to leave, so the spawn point clears the flags itself when its
// trigger pair ends with the other object gone; any sheep still on it sets
// them again at the next physics step, as after any other exit.
// Provides itself to its world while no live spawn point does (nothing reads
// it).
class SpawnobjectController : public engine::Behaviour {
public:
    bool IsTouching = false;
    engine::ObjectRef parent;  // the lane, found before the first frame
    bool IsColidedParentNotSame = false;
    std::string parentName;  // "Player1" or "Player2", from the scene

    void onCreate() override;
    void onStart() override;
    void onTriggerEnd(const engine::TriggerContact& trigger) override;

    static void registerType(engine::TypeRegistry& registry);
};
