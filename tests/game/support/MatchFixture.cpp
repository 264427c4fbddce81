/*
 * Builds a complete two-sided match scene in code and gives tests the means to drive and inspect
 * it. The constructor lets SceneBuilder make objects and templates, stores weak references to them
 * in the game and screens controllers, and holds creation hooks back until the fields are set. A
 * test can then call startMatch(), advance the world through the step methods or tap(), and read
 * results through lookups such as lane(), queueHead() and sheepIn(). Those lookups depend on the
 * child order and object names chosen by the builder, so both halves must change together.
 */
#include "game/support/MatchFixture.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Screen.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/SceneParts.h"
#include "game/lanes/LineController.h"
#include "game/lanes/LineParentController.h"
#include "game/lanes/SpawnobjectController.h"
#include "game/match/GameController.h"
#include "game/services/AdioManager.h"
#include "game/services/StackManager.h"
#include "game/sheep/SheepController.h"
#include "game/ui/UIController.h"

namespace game_test {

namespace {

using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// With lanes 200 wide, centres at -150 and 150 cover -250 to -50 and 50 to 250, which leaves a gap
// of 100 between them.
constexpr float kLaneX[kLanesPerSide] = {-150.0f, 150.0f};
// Each side gets half of the 1920 layout height: centres at -480 and 480 with a height of 960 make
// the lanes meet at y = 0.
constexpr float kLaneY = 480.0f;
constexpr Vec2 kLaneSize{200.0f, 960.0f};
constexpr float kSpawnY = 220.0f;  // below (side 1) or above (side 2) the lane's centre
// The spawn point lies 480 + 220 = 700 from the middle, so this area covers 550 to 850 on side 2
// and the mirrored range on side 1, inside the lane.
constexpr Vec2 kSpawnArea{100.0f, 300.0f};
constexpr float kSlotX = 400.0f;
constexpr float kSlotY[kSlotsPerSide] = {560.0f, 640.0f, 720.0f};
constexpr Vec2 kSheepSize{60.0f, 60.0f};
// The outer end of the lanes. A destroy zone is 60 high, so it reaches from 930 to 990 and
// overlaps the last 30 units of a lane.
constexpr float kDestroyY = 960.0f;
const engine::Color kWaitingGrey{0.6f, 0.6f, 0.6f, 1.0f};

const char* sideName(Side side) {
    return side == Side::Player1 ? "Player1" : "Player2";
}
// Side 1 plays from the bottom.
float sign(Side side) {
    return side == Side::Player1 ? -1.0f : 1.0f;
}
int sideNumber(Side side) {
    return side == Side::Player1 ? 1 : 2;
}

// Builds the scene; every reference it hands out is weak.
class SceneBuilder {
public:
    explicit SceneBuilder(engine::World& world) : world_(world) {}

    SceneObject& object(const std::string& name, SceneObject* parent, Vec2 position = {}) {
        SceneObject& o = world_.createObject(name, parent);
        o.setLocalPosition(Vec3(position, 0.0f));
        return o;
    }

    static engine::RectTransform& rect(SceneObject& o, Vec2 size) {
        auto& r = o.addComponent<engine::RectTransform>();
        r.size = size;
        return r;
    }

    // Taps are off unless asked for, so that decorative pictures lying over a lane or button do
    // not become tap targets. Lanes and buttons pass true.
    static engine::Image& image(SceneObject& o, const std::string& sprite, bool receivesTaps = false) {
        auto& i = o.addComponent<engine::Image>();
        i.sprite.name = sprite;
        i.receivesTaps = receivesTaps;
        return i;
    }

    static engine::Text& text(SceneObject& o, const std::string& content) {
        auto& t = o.addComponent<engine::Text>();
        t.text = content;
        t.receivesTaps = false;
        return t;
    }

    SceneObject& uiObject(const std::string& name, SceneObject* parent, Vec2 position, Vec2 size) {
        SceneObject& o = object(name, parent, position);
        rect(o, size);
        return o;
    }

    SceneObject& label(const std::string& name, SceneObject* parent, Vec2 position, const std::string& content) {
        SceneObject& o = uiObject(name, parent, position, {160.0f, 60.0f});
        text(o, content);
        return o;
    }

    // Makes the template for one kind of one side. The kind indexes kSheepKinds without a bounds
    // check and also goes into the names, so side 2 with kind 0 gives "Sheep2_0" and the head
    // picture "p2_head0".
    engine::TemplateRef sheepTemplate(Side side, int kind) {
        const std::string n = std::to_string(sideNumber(side));
        SceneObject& root = world_.createTemplate("Sheep" + n + "_" + std::to_string(kind));
        root.setTag(n);
        rect(root, kSheepSize);
        auto& box = root.addComponent<engine::BoxCollider>();
        box.size = kSheepSize;
        // A sheep starts without contacts. addWaitingSheep() leaves the collider off too, so one
        // placed that way touches nothing until the collider is switched on.
        box.enabled = false;
        // Sheep of opposite sides differ in body type, so a meeting pair has one dynamic body.
        root.addComponent<engine::Body>().type =
            side == Side::Player1 ? engine::BodyType::Kinematic : engine::BodyType::Dynamic;
        auto& sheep = root.addComponent<SheepController>();
        const SheepKind& k = kSheepKinds[static_cast<std::size_t>(kind)];
        sheep.speed = k.speed;
        sheep.fightPoint = k.fightPoint;
        sheep.scorePoint = k.scorePoint;
        sheep.direction = Vec3(0.0f, side == Side::Player1 ? 1.0f : -1.0f, 0.0f);
        sheep.PlayerName = sideName(side);

        SceneObject& head = uiObject("Head", &root, {0.0f, 0.0f}, {50.0f, 50.0f});
        image(head, headPicture(side, kind)).color = kWaitingGrey;
        SceneObject& parts = uiObject("GameObject", &root, {}, kSheepSize);
        image(uiObject("Leg", &parts, {0.0f, -20.0f}, {50.0f, 20.0f}), "leg").color = kWaitingGrey;
        image(uiObject("Body", &parts, {}, {60.0f, 40.0f}), "body").color = kWaitingGrey;
        label("ZText", &root, {20.0f, 30.0f}, "Z");
        return {root.ref()};
    }

    // The order of creation fixes the child indices: the sheep containers are 0 and 1, the totals
    // are 2 for side 2 and 3 for side 1, and the cloud is 4. The totals thus run in the opposite
    // order to the containers.
    engine::TemplateRef groupTemplate() {
        SceneObject& root = world_.createTemplate("LineParent");
        rect(root, {200.0f, 200.0f});
        root.addComponent<LineParentController>().speed = 0.5f;
        object("Player1Sheep", &root);
        object("Player2Sheep", &root);
        for (const char* total : {"Player2Total", "Player1Total"}) {
            SceneObject& holder = object(total, &root, {80.0f, 0.0f});
            holder.setActive(false);
            label("Text", &holder, {}, "0");
        }
        SceneObject& cloud = uiObject("Cloud", &root, {}, {120.0f, 60.0f});
        image(cloud, "cloud");
        cloud.setActive(false);
        return {root.ref()};
    }

    engine::TemplateRef headTemplate() {
        SceneObject& root = world_.createTemplate("LoadImage");
        rect(root, {40.0f, 40.0f});
        image(root, "");
        return {root.ref()};
    }

    engine::TemplateRef fullLaneTemplate() {
        SceneObject& root = world_.createTemplate("FullLineHighlight");
        rect(root, {kLaneSize.x, 1920.0f});
        image(root, "fullLine");
        return {root.ref()};
    }

    // One picture spans the lanes of both sides in a column. Its halves sit at y = -480 and 480,
    // over the lanes with the same index, and each has its own hidden highlight, so one side can
    // be lit without the other.
    SceneObject& laneImage(SceneObject& parent, int index) {
        SceneObject& img =
            uiObject("Line" + std::to_string(index + 1), &parent, {kLaneX[index], 0.0f}, {kLaneSize.x, 1920.0f});
        image(img, "laneImage");
        for (Side side : {Side::Player1, Side::Player2}) {
            SceneObject& half = object(sideName(side), &img, {0.0f, sign(side) * kLaneY});
            SceneObject& highlight = uiObject("Highlight", &half, {}, kLaneSize);
            image(highlight, "");
            highlight.setActive(false);
        }
        return img;
    }

    SceneObject& lane(SceneObject& lines, Side side, int index) {
        SceneObject& l =
            uiObject("Line" + std::to_string(index + 1), &lines, {kLaneX[index], sign(side) * kLaneY}, kLaneSize);
        image(l, "lane", true).color = {1.0f, 1.0f, 1.0f, 0.1f};
        // The lane is both the target and the argument of its own click. The handler is given as
        // text and differs by side, so renaming it in the game has to be repeated here.
        l.addComponent<engine::Button>().onClick.push_back(
            {l.ref(), side == Side::Player1 ? "LineClick" : "P2_LineClick", l.ref()});
        l.addComponent<LineController>();
        // Must stay the first child: spawnPoint() takes child 0, and sheepIn() skips it and counts
        // from 1. Sheep are added behind it.
        SceneObject& spawn = uiObject("SpawnPoint", &l, {0.0f, sign(side) * kSpawnY}, kSpawnArea);
        spawn.setTag("Spawn");
        auto& area = spawn.addComponent<engine::BoxCollider>();
        area.size = kSpawnArea;
        area.isTrigger = true;
        spawn.addComponent<SpawnobjectController>().parentName = sideName(side);
        return l;
    }

    std::vector<ObjectRef> queue(SceneObject& canvas, Side side) {
        SceneObject& root = object("Queue" + std::to_string(sideNumber(side)), &canvas);
        std::vector<ObjectRef> slots;
        for (int i = 0; i < kSlotsPerSide; ++i) {
            SceneObject& s = object("Slot" + std::to_string(i), &root, {kSlotX, sign(side) * kSlotY[i]});
            // The last slot differs from the others. It has a refill picture, whose first child is
            // the marker that readyMarker() fetches, and a holder that puts the head one level
            // deeper, which is why queueHead() uses another path for it.
            if (i == 2) {
                SceneObject& refill = uiObject("RefillImage", &s, {}, {48.0f, 48.0f});
                image(refill, "refill").fillMethod = engine::FillMethod::Radial;
                image(uiObject("Ready", &refill, {}, {48.0f, 48.0f}), "ready");
                uiObject("SheepPrefabClone3", &s, {}, {40.0f, 40.0f});
            }
            slots.push_back(s.ref());
        }
        return slots;
    }

    SceneObject& destroyZone(SceneObject& canvas, const std::string& name, float y) {
        SceneObject& zone = object(name, &canvas, {0.0f, y});
        zone.setTag("Destroy");
        zone.addComponent<engine::BoxCollider>().size = {1080.0f, 60.0f};
        zone.addComponent<engine::Body>().type = engine::BodyType::Static;
        return zone;
    }

    // A button with a tappable image, bound to a handler of the screens
    // controller (with the button itself as argument when `withSelf`).
    SceneObject& button(const std::string& name, SceneObject* parent, Vec2 position, const std::string& handler,
                        const ObjectRef& controller, bool withSelf = false) {
        SceneObject& o = uiObject(name, parent, position, {160.0f, 70.0f});
        image(o, name, true);
        o.addComponent<engine::Button>().onClick.push_back({controller, handler, withSelf ? o.ref() : ObjectRef()});
        return o;
    }

    SceneObject& soundButton(SceneObject* parent, Vec2 position, const ObjectRef& controller) {
        SceneObject& o = button("SoundButton", parent, position, "SoundBtnClick", controller);
        image(uiObject("Icon", &o, {}, {50.0f, 50.0f}), "");
        return o;
    }

    // The panels, buttons, hand and emoji of the screens controller. The
    // buttons sit left of the lanes (x = -450), clear of every lane tap.
    void screens(SceneObject& canvas, UIController& ui, SceneObject& win) {
        const ObjectRef controller = ui.object().ref();
        SceneObject& home = object("HomePanal", &canvas);
        button("ComputerButton", &home, {-450.0f, -880.0f}, "ComputerBtnClick", controller);
        button("LocalButton", &home, {-450.0f, -790.0f}, "LocalBtnClick", controller);
        ui.homePanalSoundBtton = soundButton(&home, {-450.0f, -700.0f}, controller).ref();
        home.setActive(false);
        ui.homePanal = home.ref();

        SceneObject& play = object("GamePlayPanal", &canvas);
        button("PauseButton", &play, {-450.0f, -880.0f}, "PauseAndPlayBtnClick", controller);
        play.setActive(false);
        ui.gamePlayPanal = play.ref();

        SceneObject& score = object("ScoreCanvas", &canvas);
        for (int i = 0; i < kScoreCanvasChildren; ++i) object("ScoreItem" + std::to_string(i), &score);
        score.setActive(false);
        ui.scoreCanvasRef = score.ref();

        SceneObject& pause = object("PausePanal", &canvas);
        button("ResumeButton", &pause, {-450.0f, 880.0f}, "PauseAndPlayBtnClick", controller);
        button("HomeButton", &pause, {-450.0f, 790.0f}, "HomeBtnClick", controller);
        ui.pausePanalSoundButton = soundButton(&pause, {-450.0f, 700.0f}, controller).ref();
        pause.setActive(false);
        ui.pausePanal = pause.ref();

        button("HomeButton", &win, {-450.0f, 880.0f}, "HomeBtnClick", controller);
        button("ReplayButton", &win, {-450.0f, 790.0f}, "RePlayBtnClick", controller);

        SceneObject& exit = object("ExitPanal", &canvas);
        label(scene_parts::kExitQuestion, &exit, {-450.0f, 300.0f}, "");
        label(scene_parts::kExitDetail, &exit, {-450.0f, 220.0f}, "");
        button("YesButton", &exit, {-450.0f, 100.0f}, "ExitYesBtnClick", controller);
        button("NoButton", &exit, {-450.0f, 10.0f}, "ExitNoBtnClick", controller);
        exit.setActive(false);
        ui.exitPanal = exit.ref();

        ui.soundOn.name = "soundOn";
        ui.soundOff.name = "soundOff";

        SceneObject& emojis = object("EmojiPanal", &canvas);
        for (int i = 0; i < 2; ++i) {
            // One handler serves both buttons, so each passes itself to be told apart. They lie at
            // y = -200 and -290.
            button("emoji" + std::to_string(i), &emojis, {-450.0f, -200.0f - 90.0f * static_cast<float>(i)},
                   "GenerateEmoji", controller, true);
        }
        emojis.setActive(false);
        ui.emojipanal = emojis.ref();
        SceneObject& emoji = world_.createTemplate("Emoji");
        rect(emoji, {50.0f, 50.0f});
        image(emoji, "");
        ui.emojiPrefab = {emoji.ref()};
        SceneObject& emojiPath = object("EmojiPath", &canvas);
        for (std::size_t i = 0; i < kEmojiPathLayout.size(); ++i) {
            ui.pathObj.push_back(object("Point" + std::to_string(i), &emojiPath, kEmojiPathLayout[i]).ref());
        }

        SceneObject& hand = world_.createTemplate("Hand");
        rect(hand, {80.0f, 80.0f});
        image(hand, "hand");
        image(uiObject("Ring", &hand, {}, {80.0f, 80.0f}), "ring");
        ui.handPrefab = {hand.ref()};
        // The spawn point coincides with the first point of the hand's path. Both come from the
        // same table, which must therefore hold at least one entry.
        ui.handSpawnPoint = object("HandSpawn", &canvas, kHandPathLayout[0]).ref();
        ui.handParentRef = object("HandParent", &canvas).ref();
        SceneObject& handPath = object("HandPath", &canvas);
        for (std::size_t i = 0; i < kHandPathLayout.size(); ++i) {
            ui.handPathObj.push_back(object("Point" + std::to_string(i), &handPath, kHandPathLayout[i]).ref());
        }
    }

    static std::string headPicture(Side side, int kind) {
        return "p" + std::to_string(sideNumber(side)) + "_head" + std::to_string(kind);
    }
    static std::string downPicture(Side side, int kind) {
        return "p" + std::to_string(sideNumber(side)) + "_down" + std::to_string(kind);
    }

private:
    engine::World& world_;
};

// The options hold plain addresses, so everything passed in by reference has to outlive the world
// made from them.
engine::WorldOptions optionsFor(std::uint64_t seed, const engine::TypeRegistry& registry, engine::Log& log,
                                engine::Input& input, engine::SettingsStore& settings, engine::AudioOutput& audio) {
    engine::WorldOptions options;
    options.seed = seed;
    options.registry = &registry;
    options.log = &log;
    options.input = &input;
    options.settings = &settings;
    options.audio = &audio;
    return options;
}

}  // namespace

MatchFixture::Types::Types() {
    registerGameTypes(registry);
}

// With no store given, the fixture uses its own settings. A test can pass one to fill it
// beforehand or to carry settings from one fixture to the next; the store then has to outlive this
// object.
MatchFixture::MatchFixture(std::uint64_t seed, engine::SettingsStore* store)
    : world(optionsFor(seed, types_.registry, log, input, store != nullptr ? *store : settings, audio)) {
    SceneBuilder b(world);
    // Creation hooks run once the whole scene and its fields are in place, as
    // for a loaded scene.
    const engine::World::CreationBatch batch(world);

    SceneObject& gameObject = b.object("GameController", nullptr);
    auto& game = gameObject.addComponent<GameController>();
    SceneObject& audioObject = b.object("Audio", nullptr);
    auto& adio = audioObject.addComponent<AdioManager>();
    for (int i = 0; i < 8; ++i) adio.audioClipList.push_back({"effect" + std::to_string(i)});
    auto& screens = b.object("UI", nullptr).addComponent<UIController>();
    b.object("Stack", nullptr).addComponent<StackManager>();

    SceneObject& canvas = b.object("Canvas", nullptr);
    // Everything under the canvas is placed in layout units. This scale turns them into world
    // units, so the world position of a lane or zone is the sum of its local positions times this
    // factor.
    canvas.setLocalScale(Vec3(engine::kWorldUnitsPerLayoutUnit));

    SceneObject& laneImages = b.object("LineImages", &canvas);
    for (int i = 0; i < kLanesPerSide; ++i) game.LineImageRef.push_back(b.laneImage(laneImages, i).ref());
    for (Side side : {Side::Player1, Side::Player2}) {
        SceneObject& lines = b.object("Lines", &b.object(sideName(side), &canvas));
        auto& list = side == Side::Player1 ? game.p1_sheepLines : game.p2_sheepLines;
        for (int i = 0; i < kLanesPerSide; ++i) list.push_back(b.lane(lines, side, i).ref());
    }
    game.generateLineParent = b.object("LineParents", &canvas).ref();
    game.loadSpawnObjPosList = b.queue(canvas, Side::Player1);
    game.p2_LoadSpawnObjList = b.queue(canvas, Side::Player2);
    game.p2_sheepPrefabPos = b.object("ComputerHead", &canvas, {kSlotX, 820.0f}).ref();

    SceneObject& score = b.object("Score", &canvas);
    for (Side side : {Side::Player1, Side::Player2}) {
        const std::string n = std::to_string(sideNumber(side));
        // The bar lies at -300 or 300, and the labels go 40 and 80 above it on both sides: -260
        // and -220 for side 1, 340 and 380 for side 2.
        const float y = sign(side) * 300.0f;
        SceneObject& bar = b.uiObject("Player" + n + "scorevalue", &score, {-450.0f, y}, {120.0f, 20.0f});
        b.image(bar, "bar");
        SceneObject& counter = b.label("Player" + n + "ScoreValueText", &score, {-450.0f, y + 40.0f}, "100");
        SceneObject& drop = b.label("Player" + n + "AnimScoreText", &score, {-450.0f, y + 80.0f}, "");
        drop.setActive(false);
        (side == Side::Player1 ? game.Player1scorevalue : game.Player2scorevalue) = bar.ref();
        (side == Side::Player1 ? game.Player1ScoreValueText : game.Player2ScoreValueText) = counter.ref();
        (side == Side::Player1 ? game.Player1AnimScoreText : game.Player2AnimScoreText) = drop.ref();
    }
    for (Side side : {Side::Player1, Side::Player2}) {
        SceneObject& root = b.object("NoSpace" + std::to_string(sideNumber(side)), &canvas);
        auto& list = side == Side::Player1 ? game.noSpaceText : game.p2_NoSpaceText;
        for (int i = 0; i < kLanesPerSide; ++i) {
            SceneObject& message =
                b.label("Line" + std::to_string(i + 1), &root, {kLaneX[i], sign(side) * 300.0f}, "No space");
            message.setActive(false);
            list.push_back(message.ref());
        }
    }
    game.crackersObjs = b.object("Crackers", &canvas).ref();
    screens.emojiSpawnPoint = b.object("EmojiSpawn", &canvas, {0.0f, -600.0f}).ref();

    SceneObject& win = b.object("WinPanal", &canvas);
    win.setActive(false);
    for (Side side : {Side::Player1, Side::Player2}) {
        b.label("PlayerName", &b.object(sideName(side), &win, {0.0f, sign(side) * 200.0f}), {}, "");
    }
    screens.winPanal = win.ref();
    screens.player1LossAndWinText = b.label("Player1Result", &win, {0.0f, -120.0f}, "").ref();
    screens.player2LossAndWinText = b.label("Player2Result", &win, {0.0f, 120.0f}, "").ref();
    // Puts a count in a hidden box of its own. The label itself stays active, so showing the box
    // is enough to show the count. The reference returned is to the label, and the box is reached
    // as its parent.
    auto counter = [&](const std::string& box, const std::string& name, float y) {
        SceneObject& parent = b.object(box, &win, {200.0f, y});
        parent.setActive(false);
        return b.label(name, &parent, {}, "0").ref();
    };
    screens.player1WinningCount = counter("Player1WinBox", "player1WinningCount", -120.0f);
    screens.player1LossingCount = counter("Player1LossBox", "player1LossingCount", -180.0f);
    screens.player2WinningCount = counter("Player2WinBox", "player2WinningCount", 120.0f);
    screens.player2LossingCount = counter("Player2LossBox", "player2LossingCount", 180.0f);
    screens.halfLineSprite.name = "halfLine";
    b.screens(canvas, screens, win);
    screens.adioManager = &adio;

    game.player1Destroy = b.destroyZone(canvas, "Player1Destroy", -kDestroyY).ref();
    game.player2Destroy = b.destroyZone(canvas, "Player2Destroy", kDestroyY).ref();

    game.adioManager = &adio;
    game.lineParentprefab = b.groupTemplate();
    game.FullLineHighLighterPrefabRef = b.fullLaneTemplate();
    game.loadSpawnObjList = b.headTemplate();
    // The six lists grow together, so index k stands for the same kind in each. kindOf() returns
    // such an index and addWaitingSheep() takes one, which works only while no list is reordered
    // by itself.
    for (int k = 0; k < static_cast<int>(kSheepKinds.size()); ++k) {
        game.p1_SheepHead.push_back({SceneBuilder::headPicture(Side::Player1, k)});
        game.p1_SheepDownHead.push_back({SceneBuilder::downPicture(Side::Player1, k)});
        game.p1_SheepList.push_back(b.sheepTemplate(Side::Player1, k));
        game.p2_SheepHead.push_back({SceneBuilder::headPicture(Side::Player2, k)});
        game.p2_SheepDownHead.push_back({SceneBuilder::downPicture(Side::Player2, k)});
        game.p2_SheepList.push_back(b.sheepTemplate(Side::Player2, k));
    }
}

GameController& MatchFixture::game() const {
    return *world.find("GameController")->getComponent<GameController>();
}

UIController& MatchFixture::ui() const {
    return *world.find("UI")->getComponent<UIController>();
}

void MatchFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) world.step(kFrame);
}

void MatchFixture::stepSeconds(double seconds) {
    // Game time stands still while paused: then the seconds pass as real
    // time, so a paused test cannot loop for ever.
    if (world.timeScale() == 0.0) {
        // Rounded up so that at least the requested time passes: 0.51 s is 30.6 frames and gives
        // 31. Taking off 1e-9 keeps an exact 30 from becoming 31 through a rounding error.
        step(static_cast<int>(std::ceil(seconds / kFrame - 1e-9)));
        return;
    }
    // Game time, not a frame count, sets the end, so a time scale of 0.5 takes twice as many
    // frames. The pause check is made once on entry, so the steps rely on the clock not being
    // stopped meanwhile.
    const double until = world.gameTime() + seconds;
    // The small margin keeps a sum of frame times that falls a rounding
    // error short of the target from costing one more frame.
    while (world.gameTime() < until - 1e-9) world.step(kFrame);
}

// Each round steps first and then asks, so even a condition that already holds costs one frame,
// and with maxSeconds 0 the result is false without a step. The limit counts game time, so call
// this with the clock running.
bool MatchFixture::stepUntil(const std::function<bool()>& done, double maxSeconds) {
    const double until = world.gameTime() + maxSeconds;
    while (world.gameTime() < until) {
        world.step(kFrame);
        if (done()) return true;
    }
    return false;
}

Vec2 MatchFixture::tapPoint(const SceneObject& object) const {
    return engine::UiSystem::tapPoint(object);
}

void MatchFixture::tap(const SceneObject& object) {
    // The input is set first and one frame is stepped after it, so the world has had a chance to
    // act on the tap before this returns.
    input.tap(tapPoint(object));
    step();
}

void MatchFixture::pressBackKey() {
    input.pressBackKey();
    step();
}

// Paths start below the canvas, so objects beside it, such as "GameController" or "UI", are not
// found this way. The result can be null.
SceneObject* MatchFixture::find(std::string_view path) const {
    SceneObject* canvas = world.find("Canvas");
    return canvas != nullptr ? canvas->find(path) : nullptr;
}

SceneObject& MatchFixture::lane(Side side, int index) const {
    const auto& lanes = side == Side::Player1 ? game().p1_sheepLines : game().p2_sheepLines;
    // at() throws on an index out of range, so a wrong lane number fails at once instead of
    // reading past the list.
    return *lanes.at(static_cast<std::size_t>(index));
}

SpawnobjectController& MatchFixture::spawnPoint(Side side, int index) const {
    return *lane(side, index).child(0)->getComponent<SpawnobjectController>();
}

LineController& MatchFixture::line(Side side, int index) const {
    return *lane(side, index).getComponent<LineController>();
}

SceneObject& MatchFixture::slot(Side side, int index) const {
    const auto& slots = side == Side::Player1 ? game().loadSpawnObjPosList : game().p2_LoadSpawnObjList;
    return *slots.at(static_cast<std::size_t>(index));
}

// For slot 0 this looks for "LoadImage0" directly in the slot, for slot 2 for "LoadImage2" inside
// the holder. It gives a pointer because a slot need not hold a head at the time.
SceneObject* MatchFixture::queueHead(Side side, int slotIndex) const {
    SceneObject& s = slot(side, slotIndex);
    return slotIndex == 2 ? s.find("SheepPrefabClone3/LoadImage2") : s.find("LoadImage" + std::to_string(slotIndex));
}

SceneObject& MatchFixture::refillImage(Side side) const {
    return *slot(side, 2).find("RefillImage");
}

SceneObject& MatchFixture::readyMarker(Side side) const {
    return *refillImage(side).child(0);
}

SceneObject& MatchFixture::computerHolder() const {
    return *game().p2_sheepPrefabPos;
}

// Counting starts at 1 to pass over the spawn point. Only direct children are looked at, so a
// sheep moved into a group no longer counts for its lane.
std::vector<SceneObject*> MatchFixture::sheepIn(const SceneObject& laneObject) const {
    std::vector<SceneObject*> sheep;
    for (std::size_t i = 1; i < laneObject.childCount(); ++i) {
        SceneObject* child = laneObject.child(i);
        if (child->getComponent<SheepController>() != nullptr) sheep.push_back(child);
    }
    return sheep;
}

std::vector<SceneObject*> MatchFixture::sheepIn(Side side) const {
    std::vector<SceneObject*> all;
    for (int i = 0; i < kLanesPerSide; ++i) {
        for (SceneObject* s : sheepIn(lane(side, i))) all.push_back(s);
    }
    return all;
}

// Compares the head's picture with the side's list, which works because the builder gives each
// kind its own picture. An object without an image, or with a picture that is not in the list,
// such as one of the other side, gives -1.
int MatchFixture::kindOf(Side side, const SceneObject& head) const {
    const auto& pictures = side == Side::Player1 ? game().p1_SheepHead : game().p2_SheepHead;
    const auto* image = head.getComponent<engine::Image>();
    for (std::size_t i = 0; image != nullptr && i < pictures.size(); ++i) {
        if (pictures[i] == image->sprite) return static_cast<int>(i);
    }
    return -1;
}

void MatchFixture::startMatch(SelectStage mode) {
    GameController& g = game();
    // Set before the queues are loaded, so that the loading calls already see the mode.
    g.selectstage = mode;
    const bool computer = mode == SelectStage::computer;
    if (!computer) g.p2_sheepPrefabPos->setActive(false);
    // Against the computer, side 2's slots are hidden and its lanes ignore taps. For two players
    // both are opened, and the computer's holder is hidden instead.
    for (const ObjectRef& s : g.p2_LoadSpawnObjList) s->setActive(!computer);
    for (const ObjectRef& l : g.p2_sheepLines) l->getComponent<engine::Button>()->interactable = !computer;
    g.crackersObjs->setActive(computer);
    g.P1_LoadAllplayer();
    if (computer) {
        g.p2_sheepPrefabPos->setActive(true);
    } else {
        g.P2_LoadAllplayer();
    }
}

// Puts a sheep on a lane's spawn point directly, without a tap or a queue head, and sets the links
// that go with it: its kind, its lane and its place in the lane's list.
SceneObject& MatchFixture::addWaitingSheep(Side side, int laneIndex, int kind) {
    GameController& g = game();
    SceneObject& l = lane(side, laneIndex);
    SceneObject& spawn = *l.child(0);
    const auto& templates = side == Side::Player1 ? g.p1_SheepList : g.p2_SheepList;
    SceneObject& sheep = world.instantiate(*templates.at(static_cast<std::size_t>(kind)).get(), spawn.position());
    sheep.setParent(&l);
    // Sets the place again in the lane's own terms, so the sheep lies on the point whatever the
    // change of parent did to its position.
    sheep.setLocalPosition(spawn.localPosition());
    auto& controller = *sheep.getComponent<SheepController>();
    controller.sheepIndex = kind;
    controller.oldParentNameRef = l.ref();
    LineController& lineController = *l.getComponent<LineController>();
    lineController.spawnObj.push_back(sheep.ref());
    // The lane sits under the scaled canvas, so the scale is set outright and does not depend on
    // what the change of parent left.
    sheep.setLocalScale(Vec3(1.0f));
    if (side == Side::Player2) {
        Vec3 p = sheep.localPosition();
        // A sheep of side 2 waits 20 units below its point: local y goes from 220 to 200, still
        // inside the spawn area, which begins at 70.
        p.y -= 20.0f;
        sheep.setLocalPosition(p);
    }
    lineController.isgenerate = true;
    return sheep;
}

std::vector<std::string> MatchFixture::errors() const {
    std::vector<std::string> found;
    for (const std::string& line : log.lines()) {
        // A search by rfind() from position 0 can match only at the beginning, so this keeps lines
        // that start with the prefix and skips those that mention it later.
        if (line.rfind("error in ", 0) == 0) found.push_back(line);
    }
    return found;
}

}  // namespace game_test
