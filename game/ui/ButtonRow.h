// Stands its shown children in one row, centred on itself and `step` layout
// units apart, in child order; each keeps its own height. So a button that
// is hidden where it cannot act leaves no hole: its neighbours close up.
//
// Arranges once, before the row's first shown frame. What hides a button for
// good does so at its creation (AdmobManager's rate button), which comes
// before any behaviour starts.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class TypeRegistry;
}

class ButtonRow : public engine::Behaviour {
public:
    float step = 0.0f;  // from the scene

    void onStart() override;

    static void registerType(engine::TypeRegistry& registry);
};
