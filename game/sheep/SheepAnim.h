// A slower vertical bob and a steady downward drift, for scene decorations.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

class SheepAnim : public engine::Behaviour {
public:
    void onUpdate() override;
    void SheepAnimation(engine::ObjectRef playerobj);
    void sheepAnim1(engine::ObjectRef playerobj);

    static void registerType(engine::TypeRegistry& registry);
};
