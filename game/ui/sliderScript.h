// Registers itself as the one instance of its class; carries nothing else.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

class sliderScript : public engine::Behaviour {
public:
    // The first one created while none is alive; later ones leave it in place.
    static engine::ComponentRef<sliderScript> instance;

    void onCreate() override;

    static void registerType(engine::TypeRegistry& registry);
};
