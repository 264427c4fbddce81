// A moving group: the object under which meeting sheep are gathered. It
// carries both sides' fight-point totals and slides while they differ.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class TypeRegistry;
}

// Provides itself to its world while no live group does (nothing reads it).
class LineParentController : public engine::Behaviour {
public:
    engine::Vec3 direction{0.0f};
    bool IsMoving = false;
    float speed = 0.0f;  // from the group template
    int player1score = 0;
    int player2score = 0;
    bool player1Win = false;
    bool player2win = false;

    void onCreate() override;
    void onUpdate() override;

    static void registerType(engine::TypeRegistry& registry);
};
