// Provides itself to its world as the one slider (the first one created while
// none is alive; later ones leave it in place); carries nothing else.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

class sliderScript : public engine::Behaviour {
public:
    void onCreate() override;

    static void registerType(engine::TypeRegistry& registry);
};
