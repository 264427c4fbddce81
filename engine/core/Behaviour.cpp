#include "engine/core/Behaviour.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

void Behaviour::startRoutine(Routine routine) {
    world().routines().start(*this, std::move(routine));
}

void Behaviour::startRoutine(std::string_view name) {
    const TypeInfo* type = typeInfo();
    const TypeInfo::RoutineEntry* entry = type != nullptr ? type->findRoutine(name) : nullptr;
    KELVORA_CHECK(entry != nullptr, "no routine named \"" + std::string(name) + "\" is registered for " +
                                        (type != nullptr ? type->name() : std::string("this unregistered type")));
    startRoutine(entry->make(*this));
}

void Behaviour::stopAllRoutines() {
    world().routines().stopAll(*this);
}

}  // namespace engine
