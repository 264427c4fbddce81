// The history of opened screens: one last-in-first-out stack of scene objects
// per world (ObjectStack, owned by the world's services), shared by every
// manager of that world and outliving them.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

namespace engine {
class World;
}

// Entries that are gone read as none.
struct ObjectStack {
    std::vector<engine::ObjectRef> stack;
};

// The manager created last is the world's (world.service<StackManager>()).
class StackManager : public engine::Behaviour {
public:
    // The world's stack.
    static std::vector<engine::ObjectRef>& stackOf(engine::World& world);

    void onCreate() override;

    void Push(engine::ObjectRef obj);
    engine::ObjectRef Pop();
    engine::ObjectRef Peek();

    static void registerType(engine::TypeRegistry& registry);
};
