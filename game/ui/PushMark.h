// Which side a moving group pushes for, and how hard: chevrons ahead of the
// group pointing the way it slides, in the pushing side's colour, one more
// chevron for each step the pushing side's total leads by, with that total
// on a plate of the same colour beside them. They bob forward
// in game time while the group moves, and are hidden while its totals are
// level (the group stands) and once the match is over.
//
// It sits on the group template beside the group's LineParentController and
// reads that each frame (onUpdate, after the group has moved, since it comes
// later on the object); it changes only its own chevrons, the group's child
// named "Push", and the pushing side's total beside them, "PushTotal".
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
class TypeRegistry;
}  // namespace engine

class LineParentController;

class PushMark : public engine::Behaviour {
public:
    // From the scene: the chevrons by strength, one chevron first; the lead
    // at which each next picture starts (one fewer than the pictures); side
    // 1's colour, then side 2's.
    std::vector<engine::Sprite> marks;
    std::vector<int> strengthSteps;
    std::vector<engine::Color> sideColors;

    void onUpdate() override;

    // What the chevrons show, read off the group and the match: the pushing
    // side (1 or 2, 0 when none shows), how many chevrons (from 1) and the
    // pushing side's total.
    struct Push {
        int side = 0;
        int strength = 0;
        int total = 0;
    };
    Push current() const;
    int pushingSide() const { return current().side; }
    int strength() const { return current().strength; }

    static void registerType(engine::TypeRegistry& registry);

private:
    int strengthOf(int lead) const;
    void show(engine::SceneObject& mark, const Push& push);
    void showTotal(engine::SceneObject& total, const engine::SceneObject& mark, const Push& push);
    float frontOf(int side, float ahead) const;

    double bobPhase_ = 0.0;
};
