#include "game/lanes/LineController.h"

#include "engine/core/TypeRegistry.h"

engine::ComponentRef<LineController> LineController::instance;

void LineController::registerType(engine::TypeRegistry& registry) {
    registry.add<LineController>("LineController")
        .field("spawnObj", &LineController::spawnObj)
        .field("isgenerate", &LineController::isgenerate)
        .method("LineClick", &LineController::LineClick)
        .method("P2_LineClick", &LineController::P2_LineClick);
}

void LineController::onCreate() { instance = this; }

void LineController::LineClick(ObjectRef) {}
void LineController::P2_LineClick(ObjectRef) {}
void LineController::GeneratePlayer1Sheep(ObjectRef) {}
void LineController::GeneratePlayer2Sheep(ObjectRef) {}
engine::Routine LineController::NoSpaceTextAnim(ObjectRef) { co_return; }
void LineController::CreateLineObjAnimation(const std::string&, ObjectRef) {}
