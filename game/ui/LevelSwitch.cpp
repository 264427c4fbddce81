/*
 * Keeps the store, the match and the row of buttons agreeing on one level. Both ways in end at
 * show: onStart brings it the stored level, and the button handlers reach it through Choose, which
 * saves first. Starting up therefore writes nothing to the store.
 */
#include "game/ui/LevelSwitch.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/match/GameController.h"
#include "game/services/AdioManager.h"

void LevelSwitch::registerType(engine::TypeRegistry& registry) {
    registry.add<LevelSwitch>("LevelSwitch")
        .field("buttons", &LevelSwitch::buttons)
        .field("adioManager", &LevelSwitch::adioManager)
        .field("litPicture", &LevelSwitch::litPicture)
        .field("plainPicture", &LevelSwitch::plainPicture)
        .field("litCaption", &LevelSwitch::litCaption)
        .field("plainCaption", &LevelSwitch::plainCaption)
        .method("EasyBtnClick", &LevelSwitch::EasyBtnClick)
        .method("NormalBtnClick", &LevelSwitch::NormalBtnClick)
        .method("HardBtnClick", &LevelSwitch::HardBtnClick);
}

void LevelSwitch::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
}

void LevelSwitch::onStart() {
    show(computerLevelOf(world().settings().getInt(kComputerLevelKey, 0)));
}

void LevelSwitch::EasyBtnClick() {
    Choose(ComputerLevel::easy);
}

void LevelSwitch::NormalBtnClick() {
    Choose(ComputerLevel::normal);
}

void LevelSwitch::HardBtnClick() {
    Choose(ComputerLevel::hard);
}

void LevelSwitch::Choose(ComputerLevel level) {
    if (adioManager) adioManager->SetAudioClip(SoundClip::click);
    // The enum's number is what gets stored, so renumbering ComputerLevel would change the meaning
    // of levels already saved.
    world().settings().setInt(kComputerLevelKey, static_cast<std::int32_t>(level));
    show(level);
}

void LevelSwitch::show(ComputerLevel level) {
    chosen_ = level;
    // With no GameController in the world the level still stays in chosen_ and the buttons still
    // light.
    if (GameController* match = world().service<GameController>()) match->computerLevel = level;
    // Index alone ties a button to its level, and the shorter list ends the loop. For normal, i =
    // 1 is lit while 0 and 2 turn plain.
    for (std::size_t i = 0; i < buttons.size() && i < std::size(kComputerLevels); ++i) {
        engine::SceneObject* button = buttons[i].get();
        if (button == nullptr) continue;
        const bool lit = kComputerLevels[i] == level;
        if (auto* image = button->getComponent<engine::Image>()) image->sprite = lit ? litPicture : plainPicture;
        engine::SceneObject* caption = button->child(scene_parts::kSwitchCaption);
        // A button without a caption keeps its new picture and skips only the colour.
        if (auto* text = caption != nullptr ? caption->getComponent<engine::Text>() : nullptr) {
            text->color = lit ? litCaption : plainCaption;
        }
    }
}
