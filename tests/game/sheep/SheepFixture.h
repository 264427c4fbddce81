// A small field for sheep tests: a match controller with its score widgets
// and destroy zones, a group template, lanes with spawn points, and sheep
// copied from templates the way the game makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/services/AudioOutput.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/lanes/LineParentController.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GameController.h"
#include "game/services/AdioManager.h"
#include "game/sheep/SheepController.h"

namespace sheep_test {

using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// One frame lasts 1/60 s. run() divides by this value to turn seconds into frames, and frames()
// steps by it, so the two stay in line.
inline constexpr double kFrame = 1.0 / 60.0;

// Filled before the world that uses it is made.
struct GameRegistry {
    // Members are constructed before the constructor body runs, so registry is ready to be filled
    // here although it is declared below.
    GameRegistry() { registerGameTypes(registry); }
    engine::TypeRegistry registry;
};

// What a test may vary in a sheep. By default it belongs to side 1 and stands still, since speed
// is 0 and isMove is false. Tests fill it with designated initializers, which must follow the
// order of declaration, so moving a field can break them.
struct SheepSetup {
    int side = 1;
    Vec3 position{0.0f};
    SceneObject* parent = nullptr;
    int fightPoint = 10;
    int scorePoint = 1;
    float speed = 0.0f;
    bool isMove = false;
};

// GameRegistry is a base rather than a member because bases are built before members and destroyed
// after them: the registry is full when world is built and still there when world goes.
class SheepFixture : protected GameRegistry, public ::testing::Test {
protected:
    SheepFixture() {
        SceneObject& controller = world.createObject("GameController");
        game = &controller.addComponent<GameController>();
        auto& sounds = world.createObject("AdioManager").addComponent<AdioManager>();
        for (int i = 0; i < 8; ++i) sounds.audioClipList.push_back({"effect" + std::to_string(i)});
        game->adioManager = &sounds;
        game->player1Destroy = world.createObject("Player1Destroy");
        game->player2Destroy = world.createObject("Player2Destroy");
        game->generateLineParent = world.createObject("Groups");
        game->lineParentprefab = {makeGroupTemplate()};
        for (int side = 1; side <= 2; ++side) {
            const std::string name = "Player" + std::to_string(side);
            SceneObject& bar = world.createObject(name + "Bar");
            bar.addComponent<engine::Image>();
            SceneObject& counter = world.createObject(name + "Counter");
            // The counter must hold text that reads as a whole number: UpdateScore() leaves one
            // such as "abc" or "12x" unchanged.
            counter.addComponent<engine::Text>().text = "100";
            SceneObject& drop = world.createObject(name + "Drop");
            drop.addComponent<engine::Text>();
            (side == 1 ? game->Player1scorevalue : game->Player2scorevalue) = bar;
            (side == 1 ? game->Player1ScoreValueText : game->Player2ScoreValueText) = counter;
            (side == 1 ? game->Player1AnimScoreText : game->Player2AnimScoreText) = drop;
        }
    }

    // Children by index: the two side containers, side 2's and side 1's total
    // labels (hidden, each with a text child), and the cloud.
    SceneObject& makeGroupTemplate() {
        SceneObject& group = world.createTemplate("LineParent");
        group.addComponent<LineParentController>().speed = 1.0f;
        group.addComponent<engine::RectTransform>();
        world.createObject("P1Container", &group);
        world.createObject("P2Container", &group);
        for (const char* label : {"P2Total", "P1Total"}) {
            SceneObject& total = world.createObject(label, &group);
            total.setActive(false);
            world.createObject("Text", &total).addComponent<engine::Text>();
        }
        SceneObject& cloud = world.createObject("Cloud", &group);
        cloud.addComponent<engine::Image>().color = engine::Color{0.5f, 0.5f, 0.5f, 0.0f};
        cloud.setActive(false);
        return group;
    }

    // A lane with its spawn point as child 0, a trigger area of 1 × 1.
    SceneObject& makeLane(const std::string& name, int side, const Vec3& spawnPosition) {
        SceneObject& lane = world.createObject(name);
        // The spawn point has to be the first child, because spawnOf() and the tests reach it
        // through child(0).
        SceneObject& spawn = world.createObject("Spawn", &lane);
        spawn.setTag("Spawn");
        spawn.setPosition(spawnPosition);
        auto& point = spawn.addComponent<SpawnobjectController>();
        // Matches the PlayerName that makeSheep() gives a sheep of the same side, "Player1" or
        // "Player2"; change both together.
        point.parentName = "Player" + std::to_string(side);
        point.parent = lane;
        spawn.addComponent<engine::BoxCollider>().isTrigger = true;
        return lane;
    }

    static SpawnobjectController& spawnOf(SceneObject& lane) {
        return *lane.child(0)->getComponent<SpawnobjectController>();
    }

    // Each call builds a new template, fills it completely and only then copies it, so the copy
    // starts with its fields and parts in place and later calls do not alter it. The returned
    // reference is to the copy, not to the template.
    SceneObject& makeSheep(const SheepSetup& setup) {
        SceneObject& sheepTemplate = world.createTemplate(setup.side == 1 ? "Sheep1" : "Sheep2");
        sheepTemplate.setTag(setup.side == 1 ? "Sheep" : "2");
        sheepTemplate.addComponent<engine::RectTransform>();
        sheepTemplate.addComponent<engine::BoxCollider>();
        sheepTemplate.addComponent<engine::Body>().type = engine::BodyType::Dynamic;
        auto& sheep = sheepTemplate.addComponent<SheepController>();
        sheep.PlayerName = setup.side == 1 ? "Player1" : "Player2";
        sheep.direction = Vec3(0.0f, setup.side == 1 ? 1.0f : -1.0f, 0.0f);
        sheep.fightPoint = setup.fightPoint;
        sheep.scorePoint = setup.scorePoint;
        sheep.speed = setup.speed;
        sheep.isMove = setup.isMove;
        world.createObject("Head", &sheepTemplate);
        SceneObject& parts = world.createObject("GameObject", &sheepTemplate);
        world.createObject("Leg", &parts);
        world.createObject("Body", &parts);
        world.createObject("ZText", &sheepTemplate);
        SceneObject& copy = world.instantiate(sheepTemplate, setup.position);
        if (setup.parent != nullptr) copy.setParent(setup.parent);
        return copy;
    }

    static SheepController& sheepOf(SceneObject& object) { return *object.getComponent<SheepController>(); }
    static SheepController& sheepOf(const ObjectRef& object) { return sheepOf(*object.get()); }

    void frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) world.step(seconds);
    }
    // Rounds to the nearest whole frame. The added 0.5 matters because the cast cuts off decimals:
    // 0.2 s is 12 frames, and a quotient of 11.999 would otherwise run 11.
    void run(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }

    std::string counterText(int side) const {
        const ObjectRef& counter = side == 1 ? game->Player1ScoreValueText : game->Player2ScoreValueText;
        return counter->getComponent<engine::Text>()->text;
    }

    // Declared ahead of world, which is given its address: members are built in this order and
    // destroyed in reverse, so the output outlives the world.
    engine::RecordingAudioOutput audio;
    engine::World world{engine::WorldOptions{.registry = &registry, .audio = &audio}};
    // Points at a component inside world, set at the start of the constructor; it must not be
    // deleted here.
    GameController* game = nullptr;
};

}  // namespace sheep_test
