// Lane taps: waiting sheep, the selected lane, the no-space message and the
// lane highlights, driven through the lanes' buttons.
#include "game/lanes/LineController.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "game/ui/UIController.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec3;

// The fade and message tests count in these frames: 30 frames are 0.5 s and 48 are 0.8 s.
constexpr double kFrame = 1.0 / 60.0;

// Fills the registry and returns its address in one expression, so that the constructor's
// initialiser list can hand the world a registry that already knows the game's types.
const engine::TypeRegistry* gameRegistry(engine::TypeRegistry& registry) {
    registerGameTypes(registry);
    return &registry;
}

// Two tracks, "LineA" and "LineB". Side 1 has a lane on each, side 2 one on
// track A. Each track has a lane image with a half-lane highlight per side,
// and a no-space text per side. Lanes sit two levels below their side's
// root, as in the game's canvas.
class LineControllerTest : public ::testing::Test {
protected:
    // Builds a small match by hand in place of the game's scene. Tracks are added in the order A,
    // B to the image list and both text lists, so index 0 means track A in each of them.
    LineControllerTest()
        : world(engine::WorldOptions{.registry = gameRegistry(registry), .log = &log}),
          canvas(world.createObject("Canvas")) {
        // Positions below the canvas are given in layout units; this scale turns them into world
        // units.
        canvas.setLocalScale(Vec3(engine::kWorldUnitsPerLayoutUnit));
        match = &world.createObject("Match", &canvas).addComponent<GameController>();
        // Any mode but local gives the full-lane highlight, so tests of the half-lane one switch
        // to local themselves.
        match->selectstage = SelectStage::computer;

        SceneObject& uiObject = world.createObject("UI", &canvas);
        uiObject.setActive(false);  // only its fields take part here
        ui = &uiObject.addComponent<UIController>();
        ui->halfLineSprite = {"half_line"};
        ui->handCloneObj = world.createObject("Hand", &canvas);

        SceneObject& images = world.createObject("LineImages", &canvas);
        SceneObject& p1Texts = world.createObject("NoSpace1", &canvas);
        SceneObject& p2Texts = world.createObject("NoSpace2", &canvas);
        for (const char* track : {"LineA", "LineB"}) {
            SceneObject& image = world.createObject(track, &images);
            image.addComponent<engine::Image>();
            for (const char* side : {"Player1", "Player2"}) {
                // The side object goes under the image and the half under the side object. Each
                // image therefore starts with exactly two children, the number the highlight tests
                // count from.
                SceneObject& half = world.createObject(std::string(side) + "Half", &world.createObject(side, &image));
                half.addComponent<engine::Image>();
                half.setActive(false);
            }
            match->LineImageRef.push_back(image);
            match->noSpaceText.push_back(text(p1Texts, track));
            match->p2_NoSpaceText.push_back(text(p2Texts, track));
        }

        // A lane has the same name as its track's image and texts. Side 2's lane is created last
        // on purpose: the generator test relies on it being the LineController that the world's
        // service lookup returns.
        p1LaneA = &lane("Player1", "LineA", -200.0f, "LineClick");
        p1LaneB = &lane("Player1", "LineB", 200.0f, "LineClick");
        p2LaneA = &lane("Player2", "LineA", -200.0f, "P2_LineClick");
        match->p1_sheepLines = {*p1LaneA, *p1LaneB};
        match->p2_sheepLines = {*p2LaneA};

        // Two kinds per side make 0 and 1 the only valid indices. Side 1 gets 1 as its next kind
        // and side 2 gets 0, so a mix-up of the sides shows in the sheep's name.
        for (int kind = 0; kind < 2; ++kind) {
            match->p1_SheepList.push_back({sheepTemplate("P1Sheep" + std::to_string(kind))});
            match->p2_SheepList.push_back({sheepTemplate("P2Sheep" + std::to_string(kind))});
        }
        match->nextLoaddedIndex = 1;
        match->p2_NextLoaddedIndex = 0;

        SceneObject& full = world.createTemplate("FullHighlight");
        // A dim, half-transparent colour, so the white expected of a fresh copy can come only from
        // the highlight code and not from the template.
        full.addComponent<engine::Image>().color = {0.2f, 0.2f, 0.2f, 0.5f};
        match->FullLineHighLighterPrefabRef = {full};
    }

    // Runs after every test and turns logged trouble into a failure. rfind with position 0 matches
    // only at the start of the line, so a line that merely contains the words further on passes.
    void TearDown() override {
        for (const std::string& line : log.lines()) {
            EXPECT_NE(line.rfind("error in ", 0), 0u) << line;
            EXPECT_NE(line.rfind("click on ", 0), 0u) << line;
        }
    }

    SceneObject& text(SceneObject& parent, const char* name) {
        SceneObject& label = world.createObject(name, &parent);
        label.addComponent<engine::Text>().text = "No space";
        label.setActive(false);
        return label;
    }

    // Makes the side's root and its "Lanes" object on the first call and reuses them afterwards.
    // Side 1's lanes lie at y -300 and side 2's at 300, with spawn points another 400 further out,
    // at -700 and 700 below the side's root.
    SceneObject& lane(const std::string& side, const char* name, float x, const char* handler) {
        SceneObject* root = world.find("Canvas/" + side);
        if (root == nullptr) root = &world.createObject(side, &canvas);
        SceneObject* lanes = root->find("Lanes");
        if (lanes == nullptr) lanes = &world.createObject("Lanes", root);
        SceneObject& laneObject = world.createObject(name, lanes);
        laneObject.setLocalPosition({x, side == "Player1" ? -300.0f : 300.0f, 0.0f});
        laneObject.addComponent<LineController>();
        // The button calls the named handler on the lane's own components and passes the lane
        // itself as the argument, so a click tells the controller which lane was tapped.
        laneObject.addComponent<engine::Button>().onClick.push_back({laneObject, handler, laneObject});
        // The spawn point has to be the lane's first child, because spawnOf and the placement test
        // fetch it with child(0).
        SceneObject& spawn = world.createObject("Spawn", &laneObject);
        spawn.setTag("Spawn");
        spawn.setLocalPosition({5.0f, side == "Player1" ? -400.0f : 400.0f, 0.0f});
        spawn.addComponent<SpawnobjectController>().parentName = side;
        return laneObject;
    }

    SceneObject& sheepTemplate(const std::string& name) {
        SceneObject& sheep = world.createTemplate(name);
        sheep.setLocalScale(Vec3(2.0f));  // the generator sets scale 1 itself
        sheep.addComponent<SheepController>();
        return sheep;
    }

    // Clicks at once, without input or a frame, so tests can check what the handler did before any
    // time has passed.
    void tap(SceneObject& laneObject) { laneObject.getComponent<engine::Button>()->click(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world.step(kFrame);
    }

    static LineController& lines(SceneObject& laneObject) { return *laneObject.getComponent<LineController>(); }
    static SpawnobjectController& spawnOf(SceneObject& laneObject) {
        return *laneObject.child(0)->getComponent<SpawnobjectController>();
    }

    // The lane's sheep, wherever the launcher may have moved them within it.
    static std::vector<SceneObject*> sheepIn(const SceneObject& laneObject) {
        std::vector<SceneObject*> found;
        for (SceneObject* child : laneObject.children()) {
            if (child->getComponent<SheepController>() != nullptr && !child->destroyPending()) found.push_back(child);
        }
        return found;
    }

    SceneObject* halfHighlight(const char* track, const char* side) {
        return world.find(std::string("Canvas/LineImages/") + track + "/" + side)->child(0);
    }

    // The order of these members matters: the world is built from the registry and the log, and
    // the canvas reference from the world.
    engine::TypeRegistry registry;
    engine::CapturingLog log;
    engine::World world;
    SceneObject& canvas;
    GameController* match = nullptr;
    UIController* ui = nullptr;
    SceneObject* p1LaneA = nullptr;
    SceneObject* p1LaneB = nullptr;
    SceneObject* p2LaneA = nullptr;
};

TEST_F(LineControllerTest, ReadyTapMakesTheSidesNextSheepInTheTappedLane) {
    ASSERT_TRUE(match->Isplayer1PreLoadingisComplete);
    // A copy of the reference is kept because the first tap removes the hand. After one frame the
    // copy must read as empty.
    const ObjectRef hand = ui->handCloneObj;
    tap(*p1LaneA);

    const std::vector<SceneObject*> sheep = sheepIn(*p1LaneA);
    ASSERT_EQ(sheep.size(), 1u);
    // The name ends in 1 because side 1's next index was set to 1 in the fixture.
    EXPECT_EQ(sheep[0]->name(), "P1Sheep1");
    const SheepController& controller = *sheep[0]->getComponent<SheepController>();
    EXPECT_EQ(controller.sheepIndex, 1);
    EXPECT_EQ(controller.oldParentNameRef, p1LaneA);
    EXPECT_EQ(match->ClickedLineObjectRef, p1LaneA);
    EXPECT_TRUE(match->IsAnimStart);
    EXPECT_FALSE(match->P2_IsAnimStart);
    EXPECT_EQ(match->IsFirstClick, 1);
    EXPECT_TRUE(sheepIn(*p1LaneB).empty());

    frames(1);
    EXPECT_FALSE(hand);
}

// extraY is how far from the spawn point a waiting sheep of that side stands, in layout units
// along y.
struct WaitingCase {
    const char* side;
    float extraY;
};

// Names the case in test listings instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const WaitingCase& c, std::ostream* os) {
    *os << c.side;
}

class WaitingSheepPlacement : public LineControllerTest, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingSheepPlacement, StandsOnTheSpawnPointInLayoutUnits) {
    const bool player2 = std::string(GetParam().side) == "Player2";
    SceneObject& laneObject = player2 ? *p2LaneA : *p1LaneA;
    // With both refills still running, the tap can only place a waiting sheep, which makes its
    // position testable before any launch moves it.
    match->Isplayer1PreLoadingisComplete = false;
    match->Isplayer2PreLoadingisComplete = false;
    tap(laneObject);

    const std::vector<SceneObject*> sheep = sheepIn(laneObject);
    ASSERT_EQ(sheep.size(), 1u);
    EXPECT_EQ(sheep[0]->name(), player2 ? "P2Sheep0" : "P1Sheep1");
    EXPECT_EQ(sheep[0]->getComponent<SheepController>()->sheepIndex, player2 ? 0 : 1);
    // Sheep and spawn point are both children of the lane, so their local positions compare
    // directly in layout units. Side 1's sheep stands at -400 + 0 = -400, side 2's at 400 - 20 =
    // 380.
    const Vec3 spawn = laneObject.child(0)->localPosition();
    EXPECT_NEAR(sheep[0]->localPosition().x, spawn.x, 1e-3f);
    EXPECT_NEAR(sheep[0]->localPosition().y, spawn.y + GetParam().extraY, 1e-3f);
    EXPECT_EQ(sheep[0]->localScale(), Vec3(1.0f));
    EXPECT_EQ(lines(laneObject).spawnObj, std::vector<ObjectRef>{sheep[0]});
    EXPECT_TRUE(lines(laneObject).isgenerate);
    // The tap must set its own side's selected lane and animation flag and leave the other side's
    // untouched; each pair of checks reads one of each.
    EXPECT_EQ(player2 ? match->p2_ClickedLineObjectRef : match->ClickedLineObjectRef, &laneObject);
    EXPECT_FALSE(player2 ? match->ClickedLineObjectRef : match->p2_ClickedLineObjectRef);
    EXPECT_TRUE(player2 ? match->P2_IsAnimStart : match->IsAnimStart);
    EXPECT_FALSE(player2 ? match->IsAnimStart : match->P2_IsAnimStart);
}

INSTANTIATE_TEST_SUITE_P(BothSides, WaitingSheepPlacement,
                         ::testing::Values(WaitingCase{"Player1", 0.0f}, WaitingCase{"Player2", -20.0f}),
                         [](const auto& param) { return std::string(param.param.side); });

TEST_F(LineControllerTest, TapsDuringARefillKeepOneWaitingSheepInTheSelectedLane) {
    match->Isplayer1PreLoadingisComplete = false;
    tap(*p1LaneA);
    // at(0) throws if no sheep was made, which fails the test cleanly instead of reading past the
    // end of an empty list.
    const ObjectRef first = lines(*p1LaneA).spawnObj.at(0);

    // A second tap on the selected lane must keep the very same sheep; comparing references, not
    // just the count, would reveal one that was destroyed and made anew.
    tap(*p1LaneA);
    EXPECT_EQ(lines(*p1LaneA).spawnObj, std::vector<ObjectRef>{first});
    EXPECT_EQ(sheepIn(*p1LaneA).size(), 1u);

    tap(*p1LaneB);
    // The replaced sheep goes away only when the world steps, so the reference is checked after a
    // frame.
    frames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(lines(*p1LaneA).spawnObj.empty());
    EXPECT_TRUE(lines(*p1LaneA).isgenerate);  // left as it was
    ASSERT_EQ(lines(*p1LaneB).spawnObj.size(), 1u);
    const ObjectRef second = lines(*p1LaneB).spawnObj[0];
    EXPECT_EQ(match->ClickedLineObjectRef, p1LaneB);

    // Back to A: its stale isgenerate must not stop a new sheep, since A is
    // no longer the selected lane.
    tap(*p1LaneA);
    frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(sheepIn(*p1LaneA).size(), 1u);
    EXPECT_EQ(lines(*p1LaneA).spawnObj.size(), 1u);
    EXPECT_EQ(match->ClickedLineObjectRef, p1LaneA);
}

TEST_F(LineControllerTest, AWaitingSheepDestroyedElsewhereCountsAsNone) {
    match->Isplayer1PreLoadingisComplete = false;
    tap(*p1LaneA);
    // Destroys the sheep behind the controller's back. Its list still holds an entry, but after
    // the next frame that entry refers to nothing.
    world.destroy(lines(*p1LaneA).spawnObj.at(0));
    frames(1);

    // A ready side launches on a tap, so this is the moment when a dead entry would be used. The
    // tap on lane B then checks that play goes on as usual.
    match->Isplayer1PreLoadingisComplete = true;
    tap(*p1LaneA);  // the dead entry is neither launched nor touched
    tap(*p1LaneB);
    EXPECT_TRUE(lines(*p1LaneA).spawnObj.empty());
    EXPECT_EQ(sheepIn(*p1LaneB).size(), 1u);
    // One more frame lets work started by the taps run, so that TearDown can see an error it may
    // have logged.
    frames(1);
}

struct CoveredCase {
    const char* name;
    bool player2;
    bool foreignSheep;  // IsColidedParentNotSame as well as IsTouching
};

// Names the case in test listings instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const CoveredCase& c, std::ostream* os) {
    *os << c.name;
}

class CoveredSpawnPoint : public LineControllerTest, public ::testing::WithParamInterface<CoveredCase> {};

// Sets the two contact flags by hand rather than through physics. IsTouching alone blocks the tap
// silently; together with IsColidedParentNotSame it also shows the tapping side's text.
TEST_P(CoveredSpawnPoint, MakesNoSheepAndShowsTheMessageOnlyForAForeignSheep) {
    const CoveredCase& c = GetParam();
    SceneObject& laneObject = c.player2 ? *p2LaneA : *p1LaneA;
    SpawnobjectController& spawn = spawnOf(laneObject);
    spawn.IsTouching = true;
    spawn.IsColidedParentNotSame = c.foreignSheep;
    tap(laneObject);

    EXPECT_TRUE(sheepIn(laneObject).empty());
    EXPECT_TRUE(lines(laneObject).spawnObj.empty());
    EXPECT_FALSE(match->ClickedLineObjectRef);
    EXPECT_FALSE(match->p2_ClickedLineObjectRef);
    EXPECT_FALSE(match->IsAnimStart);
    EXPECT_FALSE(match->P2_IsAnimStart);
    EXPECT_EQ(match->IsFirstClick, 1);
    // Three children are the two side objects plus one full-lane copy.
    EXPECT_EQ(match->LineImageRef[0]->childCount(), 3u);  // the highlight still ran

    SceneObject& ownText = *(c.player2 ? match->p2_NoSpaceText : match->noSpaceText)[0];
    SceneObject& otherText = *(c.player2 ? match->noSpaceText : match->p2_NoSpaceText)[0];
    EXPECT_EQ(ownText.activeSelf(), c.foreignSheep);
    EXPECT_FALSE(otherText.activeSelf());
    EXPECT_FALSE(match->noSpaceText[1]->activeSelf());
    // The message is hidden again by a routine running on the lane's controller, so exactly one
    // runs when the text is shown and none otherwise.
    EXPECT_EQ(world.routines().runningCount(lines(laneObject)), c.foreignSheep ? 1u : 0u);

    // 55 frames are about 0.92 s and 65 about 1.08 s, so the text must stay for roughly one
    // second.
    frames(55);
    EXPECT_EQ(ownText.activeSelf(), c.foreignSheep);
    frames(10);
    EXPECT_FALSE(ownText.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Taps, CoveredSpawnPoint,
                         ::testing::Values(CoveredCase{"OwnSheepLeaving", false, false},
                                           CoveredCase{"ForeignSheepSide1", false, true},
                                           CoveredCase{"ForeignSheepSide2", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The first-click flag and the highlight are handled even when the match is over; only the making
// of a sheep is held back.
TEST_F(LineControllerTest, TapDuringGameOverHighlightsButMakesNoSheep) {
    match->IsGameover = true;
    tap(*p1LaneA);
    EXPECT_EQ(match->IsFirstClick, 1);
    EXPECT_EQ(match->LineImageRef[0]->childCount(), 3u);
    EXPECT_TRUE(sheepIn(*p1LaneA).empty());
    EXPECT_TRUE(lines(*p1LaneA).spawnObj.empty());
    EXPECT_FALSE(lines(*p1LaneA).isgenerate);
}

TEST_F(LineControllerTest, GeneratorFillsTheLaneItIsGivenAndSkipsUnknownKinds) {
    // The queue calls the generator on the last lane created, for the
    // selected lane: the sheep belongs to the lane passed in.
    ASSERT_EQ(world.service<LineController>(), &lines(*p2LaneA));
    world.service<LineController>()->GeneratePlayer1Sheep(*p1LaneB);
    EXPECT_EQ(lines(*p1LaneB).spawnObj.size(), 1u);
    EXPECT_TRUE(lines(*p1LaneB).isgenerate);
    EXPECT_TRUE(lines(*p2LaneA).spawnObj.empty());
    EXPECT_EQ(sheepIn(*p1LaneB).size(), 1u);

    // The nearest invalid indices on either side of the two kinds. Neither may make a sheep or set
    // isgenerate, which would wrongly mark the lane as filled.
    for (int kind : {-1, 2}) {
        match->nextLoaddedIndex = kind;
        world.service<LineController>()->GeneratePlayer1Sheep(*p1LaneA);
        EXPECT_TRUE(sheepIn(*p1LaneA).empty()) << kind;
        EXPECT_FALSE(lines(*p1LaneA).isgenerate) << kind;
    }
}

TEST_F(LineControllerTest, LocalModeFadesTheTappingSidesHalfAndARepeatRestartsIt) {
    match->selectstage = SelectStage::local;
    SceneObject& p2Half = *halfHighlight("LineA", "Player2");
    SceneObject& p1Half = *halfHighlight("LineA", "Player1");
    auto alpha = [](const SceneObject& o) { return o.getComponent<engine::Image>()->color.a; };

    tap(*p2LaneA);
    EXPECT_TRUE(p2Half.activeSelf());
    EXPECT_FALSE(p1Half.activeSelf());
    EXPECT_EQ(p2Half.getComponent<engine::Image>()->sprite.name, "half_line");
    EXPECT_EQ(p2Half.getComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_TRUE(log.contains("Player2Half"));
    EXPECT_EQ(match->LineImageRef[0]->childCount(), 2u);  // no full-lane copy

    frames(30);
    // The fade lasts 0.8 s, so after 0.5 s alpha is 1 - 0.625 = 0.375. The tolerance is about one
    // frame's worth, 1/48.
    EXPECT_NEAR(alpha(p2Half), 1.0f - 0.5f / 0.8f, 0.02f);
    tap(*p2LaneA);
    frames(1);
    // One frame into a restarted fade alpha is about 0.98; had the old fade gone on, it would be
    // near 0.35.
    EXPECT_GT(alpha(p2Half), 0.95f);
    // 61 frames after the first tap its fade would have ended, at 0.8 s, and hidden the image. The
    // second is only 31 frames old, so the image must still be active.
    frames(30);  // past the first fade's end
    EXPECT_TRUE(p2Half.activeSelf());
    // Now the second fade is 51 frames old, or 0.85 s, and has finished: the half is switched off
    // with its alpha at 0.
    frames(20);
    EXPECT_FALSE(p2Half.activeSelf());
    EXPECT_FLOAT_EQ(alpha(p2Half), 0.0f);

    const std::size_t logged = log.lines().size();
    tap(*p1LaneA);
    EXPECT_TRUE(p1Half.activeSelf());
    EXPECT_EQ(log.lines().size(), logged);  // only side 2's highlight is logged
}

TEST_F(LineControllerTest, OtherModesAddAFullLaneCopyPerTapThatRemovesItself) {
    SceneObject& image = *match->LineImageRef[0];
    tap(*p1LaneA);
    frames(10);
    tap(*p1LaneA);
    // Two side objects plus one copy per tap. Copies are appended, so index 2 is the older one,
    // already fading after ten frames, and index 3 the new one at full white.
    ASSERT_EQ(image.childCount(), 4u);
    for (std::size_t i : {2u, 3u}) {
        EXPECT_EQ(image.child(i)->name(), "FullHighlight");
        EXPECT_TRUE(image.child(i)->shown());
    }
    EXPECT_EQ(image.child(3)->getComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_LT(image.child(2)->getComponent<engine::Image>()->color.a, 1.0f);
    EXPECT_FALSE(halfHighlight("LineA", "Player1")->activeSelf());

    // The first copy is now 52 frames old, about 0.87 s, and the second 42 frames, 0.7 s, so only
    // the first is gone. Ten frames later the second has passed 0.8 s as well.
    frames(42);  // the first copy's 0.8 s are over
    EXPECT_EQ(image.childCount(), 3u);
    frames(10);
    EXPECT_EQ(image.childCount(), 2u);
    EXPECT_EQ(match->LineImageRef[1]->childCount(), 2u);
}

TEST_F(LineControllerTest, AMissingLaneImageOnlySkipsTheHighlight) {
    // Removing entry 0 leaves only track B's image in the list, now at index 0. The tap on lane A
    // must find no image of its own and still make its sheep.
    match->LineImageRef.erase(match->LineImageRef.begin());
    match->selectstage = SelectStage::local;
    tap(*p1LaneA);
    EXPECT_FALSE(halfHighlight("LineA", "Player1")->activeSelf());
    EXPECT_EQ(sheepIn(*p1LaneA).size(), 1u);
}

}  // namespace
