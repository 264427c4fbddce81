#include "game/lanes/LineParentController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/match/GameController.h"

engine::ComponentRef<LineParentController> LineParentController::instance;

void LineParentController::registerType(engine::TypeRegistry& registry) {
    registry.add<LineParentController>("LineParentController")
        .field("direction", &LineParentController::direction)
        .field("IsMoving", &LineParentController::IsMoving)
        .field("speed", &LineParentController::speed)
        .field("player1score", &LineParentController::player1score)
        .field("player2score", &LineParentController::player2score)
        .field("player1Win", &LineParentController::player1Win)
        .field("player2win", &LineParentController::player2win);
}

void LineParentController::onCreate() {
    if (!instance) instance = this;
}

void LineParentController::onUpdate() {
    if (!IsMoving) return;
    if (const GameController* match = GameController::instance.get(); match != nullptr && match->IsGameover) return;
    object().translateSelf(direction * (speed * static_cast<float>(world().deltaTime())));
}
