/*
 * Slides a group's object a little each frame while IsMoving is set and the match is not over. The
 * scores and win flags are held and registered here but do not affect the movement in this code.
 */
#include "game/lanes/LineParentController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/World.h"
#include "game/match/MatchState.h"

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
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
}

void LineParentController::onUpdate() {
    if (!IsMoving) return;
    // A world without a MatchState does not stop the group; only a match that is over does.
    if (const MatchState* match = world().service<MatchState>(); match != nullptr && match->IsGameover) return;
    // Scaling by frame time keeps the pace independent of frame rate; the default zero direction
    // gives no movement.
    object().translateSelf(direction * (speed * static_cast<float>(world().deltaTime())));
}
