// What a player reads off the queue and off a moving group: each queue head
// shows its kind by its size and its pips, and a group's chevrons point the
// way it slides, in the pushing side's colour, more of them the more it
// leads by. Played on the game's own scene, with a small fixture for the
// chevrons' steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/lanes/LaneState.h"
#include "game/lanes/LineParentController.h"
#include "game/match/GameController.h"
#include "game/ui/KindMark.h"
#include "game/ui/PushMark.h"
#include "sdl/support/GameSceneDriver.h"

namespace {

using engine::SceneObject;
using sdl_test::GameSceneDriver;

const engine::TypeRegistry* gameRegistry(engine::TypeRegistry& registry) {
    registerGameTypes(registry);
    return &registry;
}

GameController& match(GameSceneDriver& game) {
    return *game.world.service<GameController>();
}

const engine::Image& imageOf(const SceneObject& object) {
    return *object.getComponent<engine::Image>();
}

// Every queue head under a holder (a slot, the front slot's container, the
// computer's head place), at any depth.
void collectHeads(SceneObject& holder, std::vector<SceneObject*>& heads) {
    for (SceneObject* child : holder.children()) {
        if (child->getComponent<KindMark>() != nullptr) heads.push_back(child);
        collectHeads(*child, heads);
    }
}

int kindOf(const SceneObject& head, const std::vector<engine::Sprite>& pictures) {
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        if (pictures[k] == imageOf(head).sprite) return static_cast<int>(k);
    }
    return -1;
}

// A head of kind k is drawn at headSizes[k] of its holder's size and shows
// the k-th mark under the chin of its picture: side 2's pictures face down
// the field, so their mark hangs above them. The sizes grow with the kind.
void expectKindShown(const SceneObject& head, const std::vector<engine::Sprite>& pictures, float base,
                     bool facingDown) {
    const int kind = kindOf(head, pictures);
    ASSERT_GE(kind, 0) << head.name() << " shows no kind's picture";
    const auto& mark = *head.getComponent<KindMark>();
    const SceneObject* pips = head.child(0);
    ASSERT_NE(pips, nullptr);
    EXPECT_TRUE(pips->activeSelf()) << head.name();
    EXPECT_EQ(imageOf(*pips).sprite.name, "kind_mark" + std::to_string(kind)) << head.name();
    EXPECT_GT((facingDown ? 1.0f : -1.0f) * pips->localPosition().y, 0.0f) << head.name();
    EXPECT_FLOAT_EQ(head.getComponent<engine::RectTransform>()->size.x,
                    mark.headSizes[static_cast<std::size_t>(kind)] * base / 100.0f)
        << head.name();
    for (std::size_t k = 1; k < mark.headSizes.size(); ++k) EXPECT_GT(mark.headSizes[k], mark.headSizes[k - 1]);
}

// Over a minute of a match, with side 1 sending sheep (so heads are launched,
// slid and refilled), every head in side 1's queue and the computer's head
// show their own kind.
TEST(QueueHeadKindTest, EveryHeadShowsItsKindThroughAMatch) {
    GameSceneDriver game(7);
    game.step();
    ASSERT_TRUE(game.click("ComputerBtnClick"));
    GameController& m = match(game);
    int checked = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        if (frame % 40 == 0) game.tapLane(1, frame / 40 % 5);
        game.step();
        if (frame % 15 != 0) continue;
        std::vector<SceneObject*> heads;
        for (const engine::ObjectRef& slot : m.loadSpawnObjPosList) collectHeads(*slot, heads);
        for (SceneObject* head : heads) expectKindShown(*head, m.p1_SheepHead, 100.0f, false);
        std::vector<SceneObject*> computer;
        collectHeads(*m.p2_sheepPrefabPos, computer);
        for (SceneObject* head : computer) expectKindShown(*head, m.p2_SheepHead, 50.0f, true);
        checked += static_cast<int>(heads.size() + computer.size());
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_GT(checked, 200);
}

// The refill that ends launches the sheep waiting in the selected lane; a
// tap in the very next frame finds the side refilling again, so its sheep
// waits for the next refill, and each slot still holds one head.
TEST(QueueHeadKindTest, ATapInTheFrameAfterAWaitingSheepLaunchesWaitsForTheNextRefill) {
    GameSceneDriver game(7);
    game.step();
    ASSERT_TRUE(game.click("LocalBtnClick"));
    GameController& m = match(game);
    const auto waiting = [&](int lane) {
        return m.p1_sheepLines[static_cast<std::size_t>(lane)]->getComponent<LaneState>()->spawnObj.size();
    };
    ASSERT_TRUE(game.tapLane(1, 0));
    ASSERT_FALSE(m.Isplayer1PreLoadingisComplete) << "a launch starts the refill in its own frame";
    // Past the lane lock, within the refill.
    game.stepSeconds(1.1);
    ASSERT_TRUE(game.tapLane(1, 2));
    ASSERT_EQ(waiting(2), 1u) << "a sheep waits in lane 2 through the refill";
    for (int frame = 0; frame < 60 * 5 && waiting(2) != 0; ++frame) game.step();
    ASSERT_EQ(waiting(2), 0u) << "the refill's end launched it";

    ASSERT_TRUE(game.tapLane(1, 4));
    EXPECT_EQ(waiting(4), 1u) << "launched without a refill";
    game.stepSeconds(1.0);
    for (const engine::ObjectRef& slot : m.loadSpawnObjPosList) {
        std::vector<SceneObject*> heads;
        collectHeads(*slot, heads);
        EXPECT_EQ(heads.size(), 1u) << slot->name();
    }
}

// An online match that replays after a rejoin resets its field at whatever
// moment the connection dropped, mid-slide or mid-refill, and deals its
// queues again: each side then holds three heads, one a slot, and no refill.
TEST(QueueHeadKindTest, AResetAtAnyMomentOfAMatchDealsThreeFreshHeadsASide) {
    GameSceneDriver game(7);
    game.step();
    ASSERT_TRUE(game.click("LocalBtnClick"));
    GameController& m = match(game);
    for (int frame = 1; frame < 60 * 20; ++frame) {
        if (frame % 11 == 0) game.tapLane(1, frame / 11 % 5);
        if (frame % 13 == 0) game.tapLane(2, frame / 13 % 5);
        game.step();
        if (frame % 23 != 0) continue;
        m.TweenCancle();
        m.ResetScore(m.Player2scorevalue, m.Player2ScoreValueText, m.Player2AnimScoreText);
        m.ResetScore(m.Player1scorevalue, m.Player1ScoreValueText, m.Player1AnimScoreText);
        m.P1_LoadAllplayer();
        m.P2_LoadAllplayer();
        for (const auto* slots : {&m.loadSpawnObjPosList, &m.p2_LoadSpawnObjList}) {
            for (const engine::ObjectRef& slot : *slots) {
                std::vector<SceneObject*> heads;
                collectHeads(*slot, heads);
                EXPECT_EQ(heads.size(), 1u) << slot->name() << " after a reset at frame " << frame;
            }
        }
        EXPECT_FALSE(m.IsAnimStart || m.P2_IsAnimStart) << "a refill still on after a reset at frame " << frame;
        if (testing::Test::HasFailure()) return;
    }
}

// A bare group with its chevrons, as the scene's template has them.
class PushMarkTest : public ::testing::Test {
protected:
    PushMarkTest()
        : world(engine::WorldOptions{.registry = gameRegistry(registry)}),
          group(world.createObject("LineParent")),
          line(group.addComponent<LineParentController>()),
          mark(group.addComponent<PushMark>()) {
        mark.marks = {{"push1"}, {"push2"}, {"push3"}};
        mark.strengthSteps = {20, 40};
        mark.sideColors = {engine::Color{0.0f, 0.0f, 1.0f, 1.0f}, engine::Color{1.0f, 0.0f, 0.0f, 1.0f}};
        for (const char* name : {"Player1Sheep", "Player2Sheep"}) world.createObject(name, &group);
        chevrons = &world.createObject("Push", &group);
        chevrons->addComponent<engine::RectTransform>();
        chevrons->addComponent<engine::Image>();
        total = &world.createObject("PushTotal", &group);
        total->addComponent<engine::Image>();
        world.createObject("Text", total).addComponent<engine::Text>();
    }

    void push(int player1, int player2) {
        line.player1score = player1;
        line.player2score = player2;
        line.IsMoving = player1 != player2;
        world.step(1.0 / 60.0);
    }

    engine::TypeRegistry registry;
    engine::World world;
    SceneObject& group;
    LineParentController& line;
    PushMark& mark;
    SceneObject* chevrons = nullptr;
    SceneObject* total = nullptr;
};

TEST_F(PushMarkTest, ChevronsShowThePushingSideAndHowFarItLeads) {
    struct Case {
        int player1;
        int player2;
        int side;  // 0: no chevrons
        int strength;
        const char* picture;
    };
    const Case cases[] = {
        {20, 10, 1, 1, "push1"},  {10, 30, 2, 2, "push2"}, {50, 10, 1, 3, "push3"},
        {10, 100, 2, 3, "push3"}, {30, 30, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player1) + " against " + std::to_string(c.player2));
        push(c.player1, c.player2);
        EXPECT_EQ(mark.pushingSide(), c.side);
        EXPECT_EQ(mark.strength(), c.strength);
        EXPECT_EQ(chevrons->activeSelf(), c.side != 0);
        EXPECT_EQ(total->activeSelf(), c.side != 0) << "the total stands with the chevrons";
        if (c.side == 0) continue;
        EXPECT_EQ(total->child(0)->getComponent<engine::Text>()->text,
                  std::to_string(c.side == 1 ? c.player1 : c.player2));
        EXPECT_EQ(imageOf(*total).color, mark.sideColors[static_cast<std::size_t>(c.side - 1)]);
        EXPECT_FLOAT_EQ(total->localPosition().y, chevrons->localPosition().y) << "beside the chevrons";
        EXPECT_EQ(imageOf(*chevrons).sprite.name, c.picture);
        EXPECT_EQ(imageOf(*chevrons).color, mark.sideColors[static_cast<std::size_t>(c.side - 1)]);
        // Ahead of the group the way it slides: up for side 1, down for side 2.
        EXPECT_GT((c.side == 1 ? 1.0f : -1.0f) * chevrons->localPosition().y, 0.0f);
    }
}

// On the game's own scene: a big ram of side 1 meets a lamb of side 2; the
// group slides up with side 1's chevrons ahead of the lamb, bobbing, until
// the match is over.
TEST(PushMarkOnTheSceneTest, AMeetingShowsChevronsAheadOfThePushedSheep) {
    GameSceneDriver game;
    game.step();
    ASSERT_TRUE(game.click("LocalBtnClick"));
    game.step();
    constexpr int kLane = 2;
    ASSERT_TRUE(game.addWalkingSheep(1, kLane, 3, -60.0f));
    ASSERT_TRUE(game.addWalkingSheep(2, kLane, 0, -67.0f));
    SceneObject* group = nullptr;
    for (int frame = 0; frame < 60 * 20 && group == nullptr; ++frame) {
        game.step();
        SceneObject* groups = match(game).generateLineParent.get();
        if (groups->childCount() > 0) group = groups->child(0);
    }
    ASSERT_NE(group, nullptr) << "the sheep never met";
    game.step(2);
    const PushMark& push = *group->getComponent<PushMark>();
    SceneObject* chevrons = group->find("Push");
    EXPECT_EQ(push.pushingSide(), 1);
    EXPECT_EQ(push.strength(), 2) << "40 against 10";
    ASSERT_TRUE(chevrons->shown());
    const SceneObject* total = group->find("PushTotal");
    ASSERT_TRUE(total != nullptr && total->shown());
    EXPECT_EQ(total->child(0)->getComponent<engine::Text>()->text, "40");
    std::vector<float> heights;
    for (int frame = 0; frame < 30; ++frame) {
        game.step();
        for (const SceneObject* lamb : group->child(1)->children())
            EXPECT_GT(chevrons->position().y, lamb->position().y);
        heights.push_back(chevrons->localPosition().y);
    }
    EXPECT_NE(heights.front(), heights[heights.size() / 2]) << "the chevrons bob";

    match(game).IsGameover = true;
    game.step();
    EXPECT_FALSE(chevrons->shown()) << "no chevrons behind the win screen";
}

}  // namespace
