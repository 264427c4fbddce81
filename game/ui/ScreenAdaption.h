// Scales one object of the layout to the screen's height-to-width ratio,
// once, before the first frame.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

class ScreenAdaption : public engine::Behaviour {
public:
    engine::ObjectRef parent;  // the object whose local scale is set, from the scene

    void onStart() override;

    void ScreenAdaptio();

    static void registerType(engine::TypeRegistry& registry);
};
