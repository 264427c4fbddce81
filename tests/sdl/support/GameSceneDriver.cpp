/*
 * Runs the real game scene without a window by filling a world with the driver's own services,
 * loading the configuration and the scene into it, and then advancing it in frames of a sixtieth
 * of a second. A tap is put into the scripted input first and one frame is run after it, so that
 * the world has read it by the time the call returns. Lanes and kinds of sheep are looked up
 * through the GameController service, with side 1 reading the p1 lists and other values the p2
 * lists. The counts and visibility checks read the world as the last frame left it.
 */
#include "sdl/support/GameSceneDriver.h"

#include <filesystem>

#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/lanes/LineParentController.h"
#include "game/match/GameController.h"
#include "game/services/GameConfig.h"
#include "game/services/StackManager.h"
#include "game/sheep/SheepController.h"

namespace sdl_test {

namespace {

const std::filesystem::path kAssets = KELVORA_ASSET_DIR;

// Returns the registry's address so that registration can happen inside the world's initialiser,
// ahead of the scene load in the constructor's body.
const engine::TypeRegistry* registered(engine::TypeRegistry& registry) {
    registerGameTypes(registry);
    return &registry;
}

// Counts objects rather than components: an object with two components of type T adds one.
template <class T>
std::size_t countShown(const engine::World& world) {
    std::size_t count = 0;
    for (const engine::SceneObject* object : world.ui().shownInDrawingOrder()) {
        if (object->getComponent<T>() != nullptr) ++count;
    }
    return count;
}

}  // namespace

// input_ is not constructed yet at this point, so nothing but its address may be used. It is
// declared before world and is therefore ready when the world is made.
GameSceneDriver::GameSceneDriver(std::uint64_t seed) : GameSceneDriver(seed, input_) {}

GameSceneDriver::GameSceneDriver(std::uint64_t seed, engine::Input& input) : GameSceneDriver(seed, input, nullptr) {}

GameSceneDriver::GameSceneDriver(std::uint64_t seed, engine::net::Network& network)
    : GameSceneDriver(seed, input_, &network) {}

// The shared constructor tells the driver's own input from a foreign one by address. Members are
// initialised in the order of the header, not of this list: world comes last, after the services
// it is given pointers to, and is destroyed first. Moving it up in the class would break both.
GameSceneDriver::GameSceneDriver(std::uint64_t seed, engine::Input& input, engine::net::Network* network)
    : outsideInput_(&input == &input_ ? nullptr : &input),
      world({.seed = seed,
             .registry = registered(registry_),
             .log = &log_,
             .input = &input,
             .settings = &settings_,
             .audio = &audio_,
             .app = &app_,
             .network = network}) {
    // The behaviours read the configuration as they are made.
    GameConfig::load(kAssets / "config.json").apply(world);
    engine::loadScene(world, kAssets / "scene.json");
}

GameSceneDriver::~GameSceneDriver() = default;

// Zero or a negative count runs nothing. From stepSeconds(0.5) the count is 30.
void GameSceneDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) world.tick(kFrame);
}

// A successful click also advances the world by one frame, which a caller counting frames has to
// include. A refused one leaves the time where it was.
bool GameSceneDriver::click(std::string_view handler) {
    const auto buttons = world.ui().shownButtonsWithHandler(handler);
    if (buttons.empty() || outsideInput_ != nullptr) return false;
    input_.tap(engine::UiSystem::tapPoint(buttons.front()->object()));
    step();
    return true;
}

// Any side other than 1 is taken as side 2. The index is checked for a negative value before the
// cast to an unsigned type, and an entry whose reference is empty is refused like an index out of
// range.
bool GameSceneDriver::tapLane(int side, int index) {
    const GameController* game = world.service<GameController>();
    if (game == nullptr || outsideInput_ != nullptr) return false;
    const auto& lanes = side == 1 ? game->p1_sheepLines : game->p2_sheepLines;
    if (index < 0 || static_cast<std::size_t>(index) >= lanes.size() || !lanes[static_cast<std::size_t>(index)]) {
        return false;
    }
    input_.tap(engine::UiSystem::tapPoint(*lanes[static_cast<std::size_t>(index)]));
    step();
    return true;
}

// Copies the kind's original to the lane's spawn point, the lane's first child, then sets by hand
// the state of a sheep already walking. All the checks come before the copy, so a false result
// leaves the world unchanged. No frame is run here; the sheep starts to move with the next step().
bool GameSceneDriver::addWalkingSheep(int side, int lane, int kind, float along) {
    GameController* game = world.service<GameController>();
    if (game == nullptr) return false;
    const auto& lanes = side == 1 ? game->p1_sheepLines : game->p2_sheepLines;
    const auto& kinds = side == 1 ? game->p1_SheepList : game->p2_SheepList;
    if (lane < 0 || static_cast<std::size_t>(lane) >= lanes.size() || kind < 0 ||
        static_cast<std::size_t>(kind) >= kinds.size()) {
        return false;
    }
    engine::SceneObject* laneObject = lanes[static_cast<std::size_t>(lane)].get();
    const engine::SceneObject* original = kinds[static_cast<std::size_t>(kind)].get();
    engine::SceneObject* spawn = laneObject != nullptr ? laneObject->child(0) : nullptr;
    if (original == nullptr || spawn == nullptr) return false;

    engine::SceneObject& sheep = world.instantiate(*original, spawn->position());
    sheep.setParent(laneObject);
    sheep.setLocalScale(engine::Vec3(1.0f));
    // The spawn point's local position is relative to the lane, so it fits the sheep once the lane
    // is its parent too. Setting it before setParent() would measure it from another origin.
    engine::Vec3 local = spawn->localPosition();
    // The sides walk towards each other along y: from a spawn point at y 10, an `along` of 30
    // gives 40 for side 1 and -20 for side 2.
    local.y += side == 1 ? along : -along;
    sheep.setLocalPosition(local);
    // Puts these images back to a default-constructed colour; a part that the kind lacks is passed
    // over.
    for (const char* part : {"Head", "GameObject/Leg", "GameObject/Body"}) {
        engine::SceneObject* object = sheep.find(part);
        if (auto* image = object != nullptr ? object->getComponent<engine::Image>() : nullptr) image->color = {};
    }
    if (engine::SceneObject* sleeping = sheep.find("ZText")) sleeping->setActive(false);
    if (auto* controller = sheep.getComponent<SheepController>()) {
        controller->isMove = true;
        controller->oldParentNameRef = laneObject->ref();
        controller->sheepIndex = kind;
        for (const char* part : {"GameObject/Body", "GameObject/Leg"}) {
            if (engine::SceneObject* object = sheep.find(part)) controller->SheepAnimation(object->ref());
        }
    }
    if (auto* box = sheep.getComponent<engine::BoxCollider>()) box->enabled = true;
    if (auto* body = sheep.getComponent<engine::Body>()) body->type = engine::BodyType::Dynamic;
    return true;
}

std::size_t GameSceneDriver::sheepOnField() const {
    return countShown<SheepController>(world);
}

std::size_t GameSceneDriver::groupsOnField() const {
    return countShown<LineParentController>(world);
}

// The first root named "Canvas" decides the answer: a path not found below it gives false, and
// later roots are not searched.
bool GameSceneDriver::shown(std::string_view path) const {
    for (const engine::SceneObject* root : world.roots()) {
        if (root->name() != "Canvas") continue;
        const engine::SceneObject* object = root->find(path);
        return object != nullptr && object->shown();
    }
    return false;
}

}  // namespace sdl_test
