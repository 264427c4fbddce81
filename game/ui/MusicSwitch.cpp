/*
 * Keeps one flag, on_, in step with the audio manager and the button's icon: start and tap both go
 * through show(), which sets all three. The store is read at start and written by a tap, so
 * opening the scene never changes the stored choice.
 */
#include "game/ui/MusicSwitch.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/services/AdioManager.h"

namespace {
constexpr const char* kOnValue = "On_Button";
constexpr const char* kOffValue = "Off_Button";
}  // namespace

void MusicSwitch::registerType(engine::TypeRegistry& registry) {
    registry.add<MusicSwitch>("MusicSwitch")
        .field("button", &MusicSwitch::button)
        .field("adioManager", &MusicSwitch::adioManager)
        .field("onIcon", &MusicSwitch::onIcon)
        .field("offIcon", &MusicSwitch::offIcon)
        .method("MusicBtnClick", &MusicSwitch::MusicBtnClick);
}

void MusicSwitch::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
}

void MusicSwitch::onStart() {
    // Compared with the off value, so any other stored text, an empty one included, counts as on.
    show(world().settings().getString(kMusicKey, kOnValue) != kOffValue);
}

void MusicSwitch::MusicBtnClick() {
    if (adioManager) adioManager->SetAudioClip(SoundClip::click);
    show(!on_);
    // show() has already flipped on_, so this stores the new state.
    world().settings().setString(kMusicKey, on_ ? kOnValue : kOffValue);
}

void MusicSwitch::show(bool on) {
    on_ = on;
    if (adioManager) adioManager->MusicOnOff(on);
    engine::SceneObject* icon = button ? button->child(scene_parts::kIconPart) : nullptr;
    if (auto* image = icon != nullptr ? icon->getComponent<engine::Image>() : nullptr)
        image->sprite = on ? onIcon : offIcon;
}
