#include "game/sheep/SheepController.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"

void SheepController::registerType(engine::TypeRegistry& registry) {
    registry.add<SheepController>("SheepController")
        .field("speed", &SheepController::speed)
        .field("fightPoint", &SheepController::fightPoint)
        .field("scorePoint", &SheepController::scorePoint)
        .field("direction", &SheepController::direction)
        .field("PlayerName", &SheepController::PlayerName)
        .field("oldParentNameRef", &SheepController::oldParentNameRef)
        .field("sheepIndex", &SheepController::sheepIndex)
        .field("isCollided", &SheepController::isCollided)
        .field("isJointAndColide", &SheepController::isJointAndColide)
        .field("isMove", &SheepController::isMove);
}

void SheepController::onCreate() {}
void SheepController::onStart() {}
void SheepController::onUpdate() {}
void SheepController::onContactBegin(const engine::Contact&) {}
void SheepController::onTriggerBegin(const engine::TriggerContact&) {}
void SheepController::onTriggerContinue(const engine::TriggerContact&) {}
void SheepController::onTriggerEnd(const engine::TriggerContact&) {}
void SheepController::UpdateScore(ObjectRef, ObjectRef, ObjectRef) {}
void SheepController::SheepAnimation(ObjectRef) {}
void SheepController::sheepAnim1(ObjectRef) {}
void SheepController::SheepAnimationx(ObjectRef) {}
void SheepController::sheepAnimx1(ObjectRef) {}
void SheepController::SetLineParent(ObjectRef, ObjectRef) {}
void SheepController::UpdateLineParentScore(ObjectRef) {}
void SheepController::ScoreCounting(int, int, ObjectRef) {}
void SheepController::CloudAnimation(ObjectRef) {}
engine::Routine SheepController::GoalRoutine(ObjectRef, engine::ComponentRef<engine::BoxCollider>,
                                             engine::ComponentRef<engine::BoxCollider>) {
    co_return;
}
