/*
 * Pushes, pops and peeks scene objects on the world's single stack and logs each operation. The
 * managers hold no entries themselves: each operation fetches the stack through stackOf, so a
 * manager that takes over continues with what earlier ones pushed.
 */
#include "game/services/StackManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/World.h"

namespace {

// An entry whose object is gone has no name left to log.
std::string nameOf(const engine::ObjectRef& entry) {
    return entry ? entry->name() : std::string();
}

}  // namespace

void StackManager::registerType(engine::TypeRegistry& registry) {
    registry.add<StackManager>("StackManager");
}

std::vector<engine::ObjectRef>& StackManager::stackOf(engine::World& world) {
    return world.services().get<ObjectStack>().stack;
}

void StackManager::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::takeOver);
}

// Nothing is filtered: an object pushed twice is stored twice, and an empty reference is stored
// too.
void StackManager::Push(engine::ObjectRef obj) {
    std::vector<engine::ObjectRef>& stack = stackOf(world());
    stack.push_back(obj);
    world().log().write(nameOf(obj) + " pusshobjname");
}

engine::ObjectRef StackManager::Pop() {
    std::vector<engine::ObjectRef>& stack = stackOf(world());
    if (stack.size() < 1) {
        world().log().write("Pool is empty!");
        return {};
    }
    // Copied before pop_back destroys the entry. The count logged below is the one after removal:
    // popping from 3 entries logs 2.
    engine::ObjectRef top = stack.back();
    stack.pop_back();
    world().log().write(nameOf(top) + " <-- POPED");
    world().log().write(std::to_string(stack.size()) + " = stack count");
    return top;
}

engine::ObjectRef StackManager::Peek() {
    const std::vector<engine::ObjectRef>& stack = stackOf(world());
    if (stack.size() < 1) {
        world().log().write("Pool is empty!");
        // An empty stack yields an empty reference, as in Pop, so callers test the result.
        return {};
    }
    world().log().write(nameOf(stack.back()) + " <-- PEEKED");
    return stack.back();
}
