/*
 * Hands routines to the scene's RoutineHost with this behaviour as their owner, which is also how
 * stopAllRoutines() picks them out; a name is first turned into a routine through the type
 * registry.
 */
#include "engine/core/Behaviour.h"

#include <string>

#include "engine/core/RoutineHost.h"
#include "engine/core/SceneGraph.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void Behaviour::startRoutine(Routine routine) {
    scene().routineHost().start(*this, std::move(routine));
}

void Behaviour::startRoutine(std::string_view name) {
    // Null for an unregistered type, which then fails the check below.
    const TypeInfo* type = typeInfo();
    const TypeInfo::RoutineEntry* entry = type != nullptr ? type->findRoutine(name) : nullptr;
    KELVORA_CHECK(entry != nullptr, "no routine named \"" + std::string(name) + "\" is registered for " +
                                        (type != nullptr ? type->name() : std::string("this unregistered type")));
    startRoutine(entry->make(*this));
}

void Behaviour::stopAllRoutines() {
    scene().routineHost().stopAll(*this);
}

}  // namespace engine
