// The pause card's music switch, apart from the sound switch: a tap plays
// the click, turns the music off or on and stores the choice at once under
// kMusicKey ("On_Button" or "Off_Button", as the sound switch stores its
// own). At start (onStart) the stored choice is read: a missing or bad value
// means on, and stays in the store as it is until a tap replaces it.
//
// A scene object carries it; the world's instance is its service
// (world.service<MusicSwitch>()), the first one created. It changes only the
// button's icon and the music's switch.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

class AdioManager;

inline constexpr const char* kMusicKey = "music";

class MusicSwitch : public engine::Behaviour {
public:
    // From the scene: the button, whose first child is its icon.
    engine::ObjectRef button;
    engine::ComponentRef<AdioManager> adioManager;
    engine::Sprite onIcon;
    engine::Sprite offIcon;

    void onCreate() override;
    void onStart() override;

    // The button's handler.
    void MusicBtnClick();
    bool on() const { return on_; }

    static void registerType(engine::TypeRegistry& registry);

private:
    // Switches the music and the icon, storing nothing.
    void show(bool on);

    bool on_ = true;
};
