// A lane's spawn point: whether a sheep stands on it, and whose.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

class SpawnobjectController : public engine::Behaviour {
public:
    // Set by a new spawn point only while no live one holds it; nothing reads it.
    static engine::ComponentRef<SpawnobjectController> instance;

    bool IsTouching = false;
    engine::ObjectRef parent;  // the lane, found before the first frame
    bool IsColidedParentNotSame = false;
    std::string parentName;  // "Player1" or "Player2", from the scene

    void onCreate() override;
    void onStart() override;

    static void registerType(engine::TypeRegistry& registry);
};
