// The home screen's switch of the computer's level: one button a level,
// Easy, Normal and Hard, beside the button that starts a match against the
// computer. The chosen one is lit, the others plain.
//
// A tap plays the click, stores the level under kComputerLevelKey at once and
// sets the match's computerLevel, so the next match against the computer
// plays it. At start (onStart) the stored level is read: a missing or bad
// value reads as Easy and is left in the store as it is until a tap replaces
// it.
//
// A scene object carries it; the world's instance is its service
// (world.service<LevelSwitch>()), the first one created. It changes only the
// buttons' pictures and their captions' colours, and the match's level.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "game/match/ComputerLevel.h"

namespace engine {
class TypeRegistry;
}

class AdioManager;

class LevelSwitch : public engine::Behaviour {
public:
    // From the scene. One button a level, in the order of kComputerLevels;
    // each button's first child is its caption.
    std::vector<engine::ObjectRef> buttons;
    engine::ComponentRef<AdioManager> adioManager;
    engine::Sprite litPicture;
    engine::Sprite plainPicture;
    engine::Color litCaption;
    engine::Color plainCaption;

    void onCreate() override;
    void onStart() override;

    // Button handlers.
    void EasyBtnClick();
    void NormalBtnClick();
    void HardBtnClick();

    // A tap on the level's button: the click, the store, the match, the lights.
    void Choose(ComputerLevel level);
    ComputerLevel chosen() const { return chosen_; }

    static void registerType(engine::TypeRegistry& registry);

private:
    // Sets the match's level and lights its button, storing nothing.
    void show(ComputerLevel level);

    ComputerLevel chosen_ = ComputerLevel::easy;
};
