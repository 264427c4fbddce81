#include "game/ui/UIController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/services/StackManager.h"

engine::ComponentRef<UIController> UIController::instance;

void UIController::registerType(engine::TypeRegistry& registry) {
    registry.add<UIController>("UIController")
        .field("winPanal", &UIController::winPanal)
        .field("emojiSpawnPoint", &UIController::emojiSpawnPoint)
        .field("player1LossAndWinText", &UIController::player1LossAndWinText)
        .field("player1WinningCount", &UIController::player1WinningCount)
        .field("player1LossingCount", &UIController::player1LossingCount)
        .field("player2LossAndWinText", &UIController::player2LossAndWinText)
        .field("player2WinningCount", &UIController::player2WinningCount)
        .field("player2LossingCount", &UIController::player2LossingCount)
        .field("halfLineSprite", &UIController::halfLineSprite);
}

void UIController::onCreate() {
    if (!instance) instance = this;
}

void UIController::OpenPanal(ObjectRef panalObjName) {
    if (panalObjName) panalObjName->setActive(true);
    // The stack lives on without a manager, but its log lines need one.
    if (StackManager::instance) StackManager::instance->Push(panalObjName);
}
