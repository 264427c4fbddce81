// Creates the three player figures before the first frame and slides them
// for 2 s towards their places under the first target.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/TemplateRef.h"

namespace engine {
class TypeRegistry;
}

class loadPlayer : public engine::Behaviour {
public:
    // All from the scene; entries 0 to 2 are used, missing ones are skipped.
    std::vector<engine::TemplateRef> players;
    // Entry i: where figure i is created (its world position).
    std::vector<engine::ObjectRef> playersOrigionalposition;
    // Entry i: the world position of it is figure i's target local position.
    // Entry 0 is also the parent of every figure.
    std::vector<engine::ObjectRef> playersAnimposition;

    void onStart() override;

    void generate();

    static void registerType(engine::TypeRegistry& registry);
};
