// A behaviour the scene may attach; it does nothing.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class TypeRegistry;
}

class sheepanimy : public engine::Behaviour {
public:
    static void registerType(engine::TypeRegistry& registry);
};
