// One last-in-first-out stack of scene objects for the whole program: the
// history of opened screens.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

class StackManager : public engine::Behaviour {
public:
    // The manager created last.
    static engine::ComponentRef<StackManager> instance;
    // The one stack, shared by every manager and outliving them. Entries that
    // are gone read as none.
    static std::vector<engine::ObjectRef> stack;

    void onCreate() override;

    void Push(engine::ObjectRef obj);
    engine::ObjectRef Pop();
    engine::ObjectRef Peek();

    static void registerType(engine::TypeRegistry& registry);
};
