#include "tools/scenegen/GameScene.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "engine/net/RoomCode.h"

using json = nlohmann::ordered_json;

namespace {

// ----- Layout numbers (layout units, y up, origin at the screen's centre) ----

// 10 world units of height on a 1920 high layout.
constexpr double kCanvasScale = 0.005208333;
constexpr double kCanvasWidth = 1080.0;
constexpr double kCanvasHeight = 1920.0;
// The most a window shows about the canvas (a 4:3 tablet's width, a 22:9
// phone's height): art and shades that reach every edge cover this much.
constexpr double kReachWidth = kCanvasHeight * 3.0 / 4.0;
constexpr double kReachHeight = kCanvasWidth * 22.0 / 9.0;

constexpr int kLanes = 5;
constexpr double kLaneWidth = 180.0;
constexpr std::array<double, kLanes> kLaneX{-360.0, -180.0, 0.0, 180.0, 360.0};
// Each side's lanes fill its half of the field, from the middle to 800 out.
constexpr double kFieldHalf = 800.0;
constexpr double kLaneCentreY = kFieldHalf / 2.0;
// The spawn areas sit 640 out. A launched sheep starts 60 (side 1) or 67
// (side 2) behind its spawn point's centre.
constexpr double kSpawnY = 640.0;
constexpr double kSpawnAreaWidth = 160.0;
constexpr double kSpawnAreaHeight = 300.0;
// The strips beyond the field (800..960 out) hold each side's queue and, on
// side 1's, the pause button and the emoji bar.
constexpr double kStripY = 880.0;
constexpr std::array<double, 3> kSlotX{180.0, 310.0, 440.0};  // back, middle, front
constexpr double kHeadSize = 100.0;
constexpr double kSlotSize = 112.0;  // the queue_slot picture's size
// The next sheep is drawn largest and nearest the field, the ones after it
// smaller and further out, so the queue reads towards the sheep that goes.
constexpr std::array<double, 3> kSlotScale{0.72, 0.86, 1.12};
constexpr std::array<double, 3> kSlotOut{10.0, 4.0, -6.0};
constexpr double kButtonSize = 130.0;
// A refused tap's badge stands at its lane's end, inside the spawn area.
constexpr double kTapMarkY = 740.0;
constexpr double kTapMarkSize = 84.0;

struct SheepKind {
    double speed;  // world units per second
    int fightPoint;
    int scorePoint;
    double size;
    double headInQueue;  // the head's size in a queue slot of kHeadSize
};
// Kind 0 is the one whose head never lowers in a group.
constexpr std::array<SheepKind, 4> kKinds{
    {{1.1, 10, 1, 90.0, 76.0}, {1.0, 20, 2, 110.0, 84.0}, {0.9, 30, 3, 130.0, 92.0}, {0.8, 40, 4, 150.0, 100.0}}};
constexpr double kGroupSpeed = 0.5;
// The width of a field sheep's pips, whatever its kind: the pips, not the
// mark, tell the kinds apart.
constexpr double kSheepPipsWidth = 64.0;
// A group's chevrons: one while a side leads by less than the first step,
// one more from each step on (totals move in the kinds' steps of 10).
const json kPushSteps = {20, 40};
const json kSide1Colour = {0.231, 0.510, 0.839, 1.0};  // the blue of side 1's bar
const json kSide2Colour = {0.878, 0.322, 0.290, 1.0};  // the red of side 2's bar

// The destroy zones begin behind the far edge of the spawn areas by more than
// the largest sheep is long, so a sheep, walking or pushed in a group, has
// left a spawn area before it touches the zone behind it: its leaving is what
// frees the spawn point and, at the other side's end, removes it. A sheep of
// the fastest kind (211 layout units/s) spends 1.85 s in the other side's
// spawn area, well over the 1.2 s a goal takes, and the largest own sheep,
// launched 60 behind its spawn point, stays 185 clear of its own side's zone.
constexpr double largestSheep() {
    double largest = 0.0;
    for (const SheepKind& kind : kKinds) largest = kind.size > largest ? kind.size : largest;
    return largest;
}
constexpr double kDestroyGap = largestSheep() + 20.0;
constexpr double kDestroyHeight = 60.0;
constexpr double kDestroyY = kSpawnY + kSpawnAreaHeight / 2.0 + kDestroyGap + kDestroyHeight / 2.0;

constexpr std::array<const char*, 10> kClips{"launch",     "meet", "meet_big", "goal_scored", "goal_conceded",
                                             "match_over", "join", "click",    "refused",     "aw"};
constexpr std::array<const char*, 4> kEmojis{"emoji_laugh", "emoji_angry", "emoji_cry", "emoji_love"};

// The tutorial hand sweeps from below side 1's field to its middle lane.
constexpr std::array<std::array<double, 2>, 5> kHandPath{
    {{-300.0, -900.0}, {-260.0, -760.0}, {-120.0, -560.0}, {0.0, -420.0}, {60.0, -360.0}}};
// Emoji fly from side 1's strip up across the field.
constexpr std::array<std::array<double, 2>, 8> kEmojiPath{{{-180.0, -900.0},
                                                           {-180.0, -760.0},
                                                           {-120.0, -520.0},
                                                           {-40.0, -240.0},
                                                           {40.0, 40.0},
                                                           {100.0, 320.0},
                                                           {140.0, 600.0},
                                                           {160.0, 760.0}}};

constexpr double kPointsFontSize = 84.0;

const json kWaitingGrey = {0.6, 0.6, 0.6, 1.0};
const json kClear = {1.0, 1.0, 1.0, 0.0};
// Text: white on the field and the dimmed screens, ink on the light buttons.
const json kWhiteText = {1.0, 1.0, 1.0, 1.0};
const json kInkText = {0.169, 0.169, 0.169, 1.0};

// The tutorial hand's fingertip, from the hand picture's centre: where its
// tap ring pulses.
constexpr double kFingertipX = -14.0;
constexpr double kFingertipY = 48.0;

// ----- Building blocks ------------------------------------------------------

json node(const std::string& name, double x = 0.0, double y = 0.0) {
    json o;
    o["name"] = name;
    if (x != 0.0 || y != 0.0) o["position"] = {x, y};
    return o;
}

json& withId(json& o, const std::string& id) {
    o["id"] = id;
    return o;
}

json marker(const std::string& name, const std::string& id, double x = 0.0, double y = 0.0) {
    json o = node(name, x, y);
    o["id"] = id;
    return o;
}

json& hidden(json& o) {
    o["active"] = false;
    return o;
}

json& add(json& o, json component) {
    o["components"].push_back(std::move(component));
    return o;
}

json& put(json& parent, json child) {
    parent["children"].push_back(std::move(child));
    return parent["children"].back();
}

json rect(double w, double h) {
    return {{"type", "RectTransform"}, {"size", {w, h}}};
}

json image(const std::string& sprite, bool receivesTaps = false) {
    json i = {{"type", "Image"}, {"sprite", sprite}};
    i["receivesTaps"] = receivesTaps;
    return i;
}

json text(const std::string& content, double fontSize = 48.0) {
    return {{"type", "Text"}, {"text", content}, {"fontSize", fontSize}, {"alignment", 1}, {"receivesTaps", false}};
}

// Sets a label's colour and weight.
json& styled(json& o, const json& colour, bool bold = true) {
    for (json& component : o["components"]) {
        if (component["type"] == "Text") {
            component["color"] = colour;
            component["bold"] = bold;
        }
    }
    return o;
}

json uiNode(const std::string& name, double x, double y, double w, double h) {
    json o = node(name, x, y);
    add(o, rect(w, h));
    return o;
}

json label(const std::string& name, double x, double y, const std::string& content, double w = 240.0, double h = 70.0) {
    json o = uiNode(name, x, y, w, h);
    add(o, text(content));
    return o;
}

json binding(const std::string& target, const std::string& handler, const std::string& argument = "") {
    json b = {{"target", target}, {"handler", handler}};
    if (!argument.empty()) b["argument"] = argument;
    return b;
}

// A button with its own tappable image; `id` doubles as its picture's name.
json button(const std::string& name, const std::string& id, double x, double y, const std::string& target,
            const std::string& handler, bool withSelf = false, double w = kButtonSize, double h = kButtonSize) {
    json o = uiNode(name, x, y, w, h);
    withId(o, id);
    add(o, image(id, true));
    add(o, {{"type", "Button"}, {"onClick", {binding(target, handler, withSelf ? id : "")}}});
    return o;
}

// A caption over a button's picture, beside (or under) the picture's icon
// badge; the offsets follow the badge's place in tools/artgen/Buttons.cpp.
// Added after the button's other children and deaf to taps, so the tap
// still reaches the button.
json captioned(json o, const std::string& caption) {
    const double w = o["components"][0]["size"][0].get<double>();
    const double h = o["components"][0]["size"][1].get<double>();
    json l;
    if (w <= 240.0) {
        // The badge sits above the caption.
        l = label("Caption", 0.0, -0.21 * h, caption, w - 20.0, 0.36 * h);
        l["components"][1]["fontSize"] = 38.0;
    } else {
        // Left-aligned a fixed gap after the badge, so the captions of a
        // column of buttons start in one line whatever their length.
        const double badge = 16.0 + 0.6 * h;
        const double left = -w / 2.0 + badge + 12.0;
        const double right = w / 2.0 - 14.0;
        l = label("Caption", (left + right) / 2.0, 0.04 * h, caption, right - left, 0.5 * h);
        l["components"][1]["fontSize"] = 46.0;
        l["components"][1]["alignment"] = 0;
    }
    put(o, styled(l, kInkText));
    return o;
}

json soundButton(const std::string& id, double x, double y) {
    json o = button("SoundButton", id, x, y, "ui", "SoundBtnClick");
    // Raised a little: the round base's lip sits below its face.
    json icon = uiNode("Icon", 0.0, 4.0, 90.0, 90.0);
    add(icon, image("sound_on"));
    put(o, icon);
    return o;
}

// The pause card's sound and music switches stand side by side, this far
// apart, centre to centre.
constexpr double kPauseSwitchGap = 180.0;

json musicButton(double x, double y) {
    json o = button("MusicButton", "pause_music_button", x, y, "musicSwitch", "MusicBtnClick");
    json icon = uiNode("Icon", 0.0, 4.0, 90.0, 90.0);
    add(icon, image("music_on"));
    put(o, icon);
    return o;
}

// A panel's full-screen backdrop, out to every edge a screen shows: it takes
// the taps that would otherwise reach what lies beneath the panel.
json backdrop(const std::string& sprite, const json& color) {
    json o = uiNode("Backdrop", 0.0, 0.0, kReachWidth, kReachHeight);
    json i = image(sprite, true);
    i["color"] = color;
    add(o, i);
    return o;
}

// A rectangle of no size that keeps itself and everything under it to an
// edge of the screen's safe area: x -1 left, 1 right; y -1 bottom, 1 top.
json& stick(json& o, double x, double y) {
    add(o, {{"type", "RectTransform"}, {"size", {0.0, 0.0}}, {"stick", {x, y}}});
    return o;
}

std::string side(int s) {
    return "Player" + std::to_string(s);
}
// Side 1 plays from the bottom.
double out(int s) {
    return s == 1 ? -1.0 : 1.0;
}
std::string laneId(int s, int i) {
    return "p" + std::to_string(s) + "_lane" + std::to_string(i + 1);
}
std::string tapMarkId(int s, int i) {
    return "p" + std::to_string(s) + "_tapMark" + std::to_string(i + 1);
}
std::string sheepId(int s, int k) {
    return "sheep" + std::to_string(s) + "_" + std::to_string(k);
}

// ----- The field ------------------------------------------------------------

json laneImage(int i) {
    json img =
        uiNode("Line" + std::to_string(i + 1), kLaneX[static_cast<std::size_t>(i)], 0.0, kLaneWidth, 2.0 * kFieldHalf);
    withId(img, "laneImage" + std::to_string(i + 1));
    add(img, image(i % 2 == 0 ? "lane_light" : "lane_dark"));
    for (int s : {1, 2}) {
        json half = node(side(s), 0.0, out(s) * kLaneCentreY);
        json highlight = uiNode("Highlight", 0.0, 0.0, kLaneWidth, kFieldHalf);
        add(highlight, image("half_line"));
        put(half, hidden(highlight));
        put(img, half);
    }
    return img;
}

json lane(int s, int i) {
    json l = uiNode("Line" + std::to_string(i + 1), kLaneX[static_cast<std::size_t>(i)], out(s) * kLaneCentreY,
                    kLaneWidth, kFieldHalf);
    withId(l, laneId(s, i));
    json tapArea = image("lane_tap", true);
    tapArea["color"] = kClear;
    add(l, tapArea);
    add(l, {{"type", "Button"},
            {"onClick", {binding(laneId(s, i), s == 1 ? "LineClick" : "P2_LineClick", laneId(s, i))}},
            {"onRefused", {binding(laneId(s, i), s == 1 ? "LineRefused" : "P2_LineRefused", laneId(s, i))}}});
    add(l, {{"type", "LineController"}});
    json spawn = uiNode("SpawnPoint", 0.0, out(s) * (kSpawnY - kLaneCentreY), kSpawnAreaWidth, kSpawnAreaHeight);
    spawn["tag"] = "Spawn";
    add(spawn, {{"type", "BoxCollider"}, {"size", {kSpawnAreaWidth, kSpawnAreaHeight}}, {"isTrigger", true}});
    add(spawn, {{"type", "SpawnobjectController"}, {"parentName", side(s)}});
    put(l, spawn);
    return l;
}

json queue(int s) {
    json root = node("Queue" + std::to_string(s));
    withId(root, "queue" + std::to_string(s));
    stick(root, 0.0, out(s));
    for (int i = 0; i < 3; ++i) {
        // Side 2's queue is mirrored, its front slot at the far left.
        const auto at = static_cast<std::size_t>(i);
        const double x = (s == 1 ? 1.0 : -1.0) * kSlotX[at];
        json slot = uiNode("Slot" + std::to_string(i), x, out(s) * (kStripY + kSlotOut[at]), kSlotSize, kSlotSize);
        slot["scale"] = {kSlotScale[at], kSlotScale[at]};
        add(slot, image("queue_slot"));
        withId(slot, "p" + std::to_string(s) + "_slot" + std::to_string(i));
        // Turned to side 2's player. The game turns side 2's queue heads half
        // a turn in their slot, which this undoes: the heads show as their
        // pictures are drawn, upright to the player at the top.
        if (s == 2) slot["rotation"] = {0.0, 0.0, 180.0};
        if (i == 2) {
            json refill = uiNode("RefillImage", 0.0, 0.0, kHeadSize + 20.0, kHeadSize + 20.0);
            json ring = image("refill");
            ring["fillMethod"] = 2;
            add(refill, ring);
            json ready = uiNode("Ready", 0.0, 0.0, kHeadSize + 20.0, kHeadSize + 20.0);
            add(ready, image("ready"));
            put(refill, ready);
            put(slot, refill);
            put(slot, uiNode("SheepPrefabClone3", 0.0, 0.0, kHeadSize, kHeadSize));
        }
        put(root, slot);
    }
    return root;
}

json scoreWidgets(int s) {
    const std::string n = std::to_string(s);
    json group = node(side(s) + "Score");
    json bar = uiNode(side(s) + "scorevalue", 495.0, out(s) * kLaneCentreY, 30.0, kFieldHalf - 100.0);
    withId(bar, "p" + n + "_scoreBar");
    json fill = image("score_bar_" + n);
    fill["fillMethod"] = 1;
    add(bar, fill);
    put(group, bar);
    // Clear of the canvas edge by 8, so a three-digit count and its outline
    // stay whole on its plate.
    json counter = label(side(s) + "ScoreValueText", -492.0, out(s) * 720.0, "100", 88.0, 64.0);
    counter["components"][1]["fontSize"] = 40.0;
    styled(counter, kWhiteText);
    // Its plate, which pulses with it when a goal lands.
    add(counter, image("counter_plate"));
    withId(counter, "p" + n + "_scoreText");
    if (s == 2) counter["rotation"] = {0.0, 0.0, 180.0};
    put(group, counter);
    // The points a goal takes: large, flying from the goal to the counter.
    json drop = label(side(s) + "AnimScoreText", -492.0, out(s) * 620.0, "", 160.0, 110.0);
    drop["components"][1]["fontSize"] = kPointsFontSize;
    styled(drop, kWhiteText);
    withId(drop, "p" + n + "_scoreDrop");
    if (s == 2) drop["rotation"] = {0.0, 0.0, 180.0};
    put(group, hidden(drop));
    return group;
}

// The badges that answer a refused tap, one at each lane's end, over the
// sheep; side 2's turned to its player.
json tapMarks() {
    json root = node("TapMarks");
    for (int s : {1, 2}) {
        for (int i = 0; i < kLanes; ++i) {
            json mark =
                node(side(s) + "Line" + std::to_string(i + 1), kLaneX[static_cast<std::size_t>(i)], out(s) * kTapMarkY);
            withId(mark, tapMarkId(s, i));
            if (s == 2) mark["rotation"] = {0.0, 0.0, 180.0};
            json badge = uiNode("Badge", 0.0, 0.0, kTapMarkSize, kTapMarkSize);
            add(badge, image("wait_badge"));
            json ring = uiNode("Ring", 0.0, 0.0, kTapMarkSize, kTapMarkSize);
            json ringImage = image("wait_ring");
            ringImage["fillMethod"] = 2;
            add(ring, ringImage);
            put(badge, ring);
            put(mark, badge);
            put(root, hidden(mark));
        }
    }
    return root;
}

json gamePlayPanal() {
    json panel = node("GamePlayPanal");
    withId(panel, "gamePlayPanal");
    hidden(panel);
    json images = node("LineImages");
    for (int i = 0; i < kLanes; ++i) put(images, laneImage(i));
    put(panel, images);
    for (int s : {1, 2}) {
        json root = node(side(s));
        json lines = node("Lines");
        for (int i = 0; i < kLanes; ++i) put(lines, lane(s, i));
        put(root, lines);
        put(panel, root);
    }
    put(panel, marker("LineParents", "lineParents"));
    // The goal bursts, then the strips beyond the field: drawn over the
    // sheep, the groups and their dust, so nothing of the field shows on
    // them; the queues, the counters and the buttons come after.
    put(panel, marker("GoalBursts", "goalBursts"));
    put(panel, tapMarks());
    for (int s : {1, 2}) {
        // From the field's edge out to the farthest edge a screen shows.
        const double height = (kReachHeight - kCanvasHeight) / 2.0 + kCanvasHeight / 2.0 - kFieldHalf;
        json strip =
            uiNode("Strip" + std::to_string(s), 0.0, out(s) * (kFieldHalf + height / 2.0), kReachWidth, height);
        add(strip, image("field_strip"));
        if (s == 2) strip["rotation"] = {0.0, 0.0, 180.0};
        put(panel, strip);
    }
    put(panel, queue(1));
    put(panel, queue(2));
    // The computer's head stands on a slot of its own; its queue's slots are
    // not shown in its match, so no empty ones show either.
    json head = uiNode("ComputerHead", -kSlotX[2], kStripY + kSlotOut[2], kSlotSize, kSlotSize);
    head["scale"] = {kSlotScale[2], kSlotScale[2]};
    add(head, image("queue_slot"));
    head["components"][0]["stick"] = {0.0, 1.0};
    put(panel, withId(head, "computerHead"));
    for (int s : {1, 2}) {
        json root = node("NoSpace" + std::to_string(s));
        for (int i = 0; i < kLanes; ++i) {
            json message = label("Line" + std::to_string(i + 1), kLaneX[static_cast<std::size_t>(i)], out(s) * 300.0,
                                 "No space", 170.0, 60.0);
            message["components"][1]["fontSize"] = 30.0;
            styled(message, kWhiteText);
            // A dark pill behind the words; it takes no taps, so the lane
            // beneath still does.
            add(message, image("no_space"));
            if (s == 2) message["rotation"] = {0.0, 0.0, 180.0};
            withId(message, "p" + std::to_string(s) + "_noSpace" + std::to_string(i + 1));
            put(root, hidden(message));
        }
        put(panel, root);
    }
    json crackers = uiNode("Crackers", 0.0, kStripY, 200.0, 120.0);
    // Unlit until the win screen sets them off.
    add(crackers, image("crackers_unlit"));
    crackers["components"][0]["stick"] = {0.0, 1.0};
    put(panel, withId(crackers, "crackers"));
    for (int s : {1, 2}) {
        json zone = node(side(s) + "Destroy", 0.0, out(s) * kDestroyY);
        withId(zone, "p" + std::to_string(s) + "_destroy");
        zone["tag"] = "Destroy";
        add(zone, {{"type", "BoxCollider"}, {"size", {kCanvasWidth, kDestroyHeight}}});
        add(zone, {{"type", "Body"}, {"bodyType", "Static"}});
        put(panel, zone);
    }
    json pause = button("PauseButton", "pause_button", -460.0, -kStripY, "ui", "PauseAndPlayBtnClick");
    pause["components"][0]["stick"] = {-1.0, -1.0};
    put(panel, pause);
    json emojiSpawn = node("EmojiSpawn", kEmojiPath[0][0], kEmojiPath[0][1]);
    put(panel, withId(emojiSpawn, "emojiSpawn"));
    json emojiPath = node("EmojiPath");
    for (std::size_t i = 0; i < kEmojiPath.size(); ++i) {
        json point = node("Point" + std::to_string(i), kEmojiPath[i][0], kEmojiPath[i][1]);
        put(emojiPath, withId(point, "emojiPoint" + std::to_string(i)));
    }
    put(panel, emojiPath);
    json handSpawn = node("HandSpawn", kHandPath[0][0], kHandPath[0][1]);
    put(panel, withId(handSpawn, "handSpawn"));
    json handParent = node("HandParent");
    put(panel, withId(handParent, "handParent"));
    json handPath = node("HandPath");
    for (std::size_t i = 0; i < kHandPath.size(); ++i) {
        json point = node("Point" + std::to_string(i), kHandPath[i][0], kHandPath[i][1]);
        put(handPath, withId(point, "handPoint" + std::to_string(i)));
    }
    put(panel, handPath);
    return panel;
}

// ----- Screens --------------------------------------------------------------

// A panel's card: a picture that takes no taps (the backdrop does).
json card(const std::string& sprite, double x, double y, double w, double h) {
    json o = uiNode("Card", x, y, w, h);
    add(o, image(sprite));
    return o;
}

// Under the mode buttons and above the bottom row, clear of both and of the
// toast's top band at every window shape.
json helpButton(double y) {
    json o = button("HelpButton", "help_button", 0.0, y, "howTo", "Open");
    json mark = label("Mark", 0.0, 4.0, "?", 90.0, 90.0);
    mark["components"][1]["fontSize"] = 80.0;
    put(o, styled(mark, kInkText));
    return o;
}

// One row of the how-to card: a picture and its caption of up to three lines.
struct HowToRow {
    const char* picture;
    std::array<const char*, 3> lines;
};
constexpr std::array<HowToRow, 4> kHowToRows{{
    {"howto_send", {"Tap a lane to send", "your next sheep. Lanes", "rest 1 s after a tap."}},
    {"howto_queue", {"The queue refills one", "sheep every 4.5 s. Pips", "show a sheep's strength."}},
    {"howto_push", {"Sheep push: the", "group with more", "pips wins."}},
    {"howto_score", {"A sheep that stays at the", "far end scores. A side", "whose counter hits 0 loses."}},
}};
// The card stands a little above the screen's centre, its top over the home
// screen's title, so no part of the title shows above it.
constexpr double kHowToCardY = 60.0;
constexpr double kHowToCardHeight = 1200.0;
constexpr double kHowToTitleY = kHowToCardY + 485.0;
constexpr double kHowToRowTop = kHowToCardY + 325.0;
constexpr double kHowToRowStep = 212.0;
constexpr double kHowToPictureWidth = 234.0;
constexpr double kHowToPictureHeight = 180.0;
constexpr double kHowToPictureX = -265.0;
constexpr double kHowToCaptionX = 120.0;
constexpr double kHowToCaptionWidth = 540.0;
constexpr double kHowToLineStep = 46.0;
constexpr double kHowToHintY = kHowToCardY - 545.0;
constexpr double kHowToCaptionSize = 34.0;

// The how-to card; a tap anywhere on it closes it (its backdrop takes the
// tap: nothing else on the card does).
json howToPanal() {
    json panel = node("HowToPanal");
    withId(panel, "howToPanal");
    hidden(panel);
    json shade = backdrop("shade", {0.0, 0.0, 0.0, 0.6});
    add(shade, {{"type", "Button"}, {"onClick", {binding("howTo", "Close")}}});
    put(panel, shade);
    put(panel, card("howto_panel", 0.0, kHowToCardY, 840.0, kHowToCardHeight));
    json title = label("Title", 0.0, kHowToTitleY, "How to play", 700.0, 120.0);
    title["components"][1]["fontSize"] = 72.0;
    put(panel, styled(title, kWhiteText));
    for (std::size_t i = 0; i < kHowToRows.size(); ++i) {
        const HowToRow& row = kHowToRows[i];
        const double y = kHowToRowTop - kHowToRowStep * static_cast<double>(i);
        json picture =
            uiNode("Picture" + std::to_string(i), kHowToPictureX, y, kHowToPictureWidth, kHowToPictureHeight);
        add(picture, image(row.picture));
        put(panel, picture);
        for (std::size_t l = 0; l < row.lines.size(); ++l) {
            const double lineY = y + kHowToLineStep * (1.0 - static_cast<double>(l));
            const std::string name = "Caption" + std::to_string(i) + static_cast<char>('a' + l);
            json words = label(name, kHowToCaptionX, lineY, row.lines[l], kHowToCaptionWidth, kHowToLineStep + 8.0);
            words["components"][1]["fontSize"] = kHowToCaptionSize;
            put(panel, styled(words, kInkText));
        }
    }
    json hint = label("Hint", 0.0, kHowToHintY, "Tap to close", 600.0, 70.0);
    hint["components"][1]["fontSize"] = 36.0;
    put(panel, styled(hint, kInkText, false));
    return panel;
}

constexpr double kHomeRowY = -832.0;
constexpr double kHomeRowStep = 360.0;
// The mode buttons' column; the computer's levels stand in a row under its
// first button, as wide as it, so they read as that button's choice.
constexpr double kModeWidth = 460.0;
constexpr double kModeHeight = 150.0;
constexpr double kComputerY = -95.0;
constexpr double kLevelY = -215.0;
constexpr double kLevelHeight = 76.0;
constexpr double kLevelGap = 11.0;
constexpr double kLevelWidth = (kModeWidth - 2.0 * kLevelGap) / 3.0;
constexpr double kLocalY = -357.0;
constexpr double kOnlineY = -517.0;
constexpr double kHelpY = -672.0;

struct LevelButton {
    const char* name;
    const char* id;
    const char* handler;
    const char* caption;
};
// In the order of the levels' numbers.
constexpr std::array<LevelButton, 3> kLevelButtons{{{"EasyButton", "easy_button", "EasyBtnClick", "Easy"},
                                                    {"NormalButton", "normal_button", "NormalBtnClick", "Normal"},
                                                    {"HardButton", "hard_button", "HardBtnClick", "Hard"}}};

// The switch shows Easy lit, as a first start reads it; the game lights
// the stored level before the first frame.
json levelSwitch() {
    json row = node("LevelSwitch", 0.0, kLevelY);
    for (std::size_t i = 0; i < kLevelButtons.size(); ++i) {
        const LevelButton& level = kLevelButtons[i];
        const double x = (static_cast<double>(i) - 1.0) * (kLevelWidth + kLevelGap);
        json b = uiNode(level.name, x, 0.0, kLevelWidth, kLevelHeight);
        withId(b, level.id);
        add(b, image(i == 0 ? "level_lit" : "level_plain", true));
        add(b, {{"type", "Button"}, {"onClick", {binding("levelSwitch", level.handler)}}});
        // Raised a little: the pill's lip sits below its face.
        json caption = label("Caption", 0.0, 3.0, level.caption, kLevelWidth - 12.0, kLevelHeight - 16.0);
        caption["components"][1]["fontSize"] = 30.0;
        put(b, styled(caption, i == 0 ? kWhiteText : kInkText));
        put(row, b);
    }
    return row;
}

// The game's name as its logo, over the sky: white letters (with the dark
// edge every light label has) in a rim of the game's blue, on a deep blue
// shadow. The rim is the word drawn at twelve offsets round the face, further
// out than that edge.
constexpr double kTitleY = 515.0;
constexpr double kTitleSize = 190.0;
constexpr double kTitleWidth = 960.0;
constexpr double kTitleHeight = 260.0;
constexpr double kTitleRim = 26.0;
constexpr double kTitleDrop = 16.0;
constexpr int kTitleRimSteps = 12;
const json kTitleRimColour = {0.231, 0.510, 0.839, 1.0};     // the palette's blue
const json kTitleShadowColour = {0.165, 0.388, 0.659, 1.0};  // and its deep blue

json homeTitle() {
    json title = node("Title", 0.0, kTitleY);
    auto word = [](const std::string& name, double x, double y, const json& colour) {
        json o = label(name, x, y, "Kelvora", kTitleWidth, kTitleHeight);
        o["components"][1]["fontSize"] = kTitleSize;
        return styled(o, colour);
    };
    put(title, word("Shadow", 0.0, -kTitleDrop - kTitleRim, kTitleShadowColour));
    for (int i = 0; i < kTitleRimSteps; ++i) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / kTitleRimSteps;
        put(title,
            word("Rim" + std::to_string(i), kTitleRim * std::cos(angle), kTitleRim * std::sin(angle), kTitleRimColour));
    }
    put(title, word("Face", 0.0, 0.0, kWhiteText));
    return title;
}

json homePanal() {
    json panel = node("HomePanal");
    withId(panel, "homePanal");
    hidden(panel);
    put(panel, backdrop("home_background", {1.0, 1.0, 1.0, 1.0}));
    put(panel, homeTitle());
    // Three figures slide in from the left to stand in a row. Their holder
    // (the first target, and the figures' parent) has a scale of 1920/10 that
    // undoes the canvas's, so a slide's target, a world position taken as a
    // local position, lands at the holder's layout position plus the target's
    // own. The first figure's target is the holder itself, which is therefore
    // placed halfway to where that figure is to stand.
    constexpr std::array<double, 3> kFigureX{-300.0, 0.0, 300.0};
    constexpr double kFigureY = 160.0;
    const double holderX = kFigureX[0] / 2.0;
    const double holderY = kFigureY / 2.0;
    json figures = node("Figures", holderX, holderY);
    figures["scale"] = {1.0 / kCanvasScale, 1.0 / kCanvasScale};
    put(panel, withId(figures, "figures"));
    for (std::size_t i = 0; i < kFigureX.size(); ++i) {
        put(panel, marker("FigureStart" + std::to_string(i), "figureStart" + std::to_string(i),
                          -900.0 - 300.0 * static_cast<double>(i), kFigureY));
        if (i > 0) {
            put(panel, marker("FigureEnd" + std::to_string(i), "figureEnd" + std::to_string(i), kFigureX[i] - holderX,
                              kFigureY - holderY));
        }
    }
    json loader = node("FigureLoader");
    add(loader, {{"type", "loadPlayer"},
                 {"players", {"figure0", "figure1", "figure2"}},
                 {"playersOrigionalposition", {"figureStart0", "figureStart1", "figureStart2"}},
                 {"playersAnimposition", {"figures", "figureEnd1", "figureEnd2"}}});
    put(panel, loader);
    put(panel, captioned(button("ComputerButton", "computer_button", 0.0, kComputerY, "ui", "ComputerBtnClick", false,
                                kModeWidth, kModeHeight),
                         "Computer"));
    put(panel, levelSwitch());
    put(panel, captioned(button("LocalButton", "local_button", 0.0, kLocalY, "ui", "LocalBtnClick", false, kModeWidth,
                                kModeHeight),
                         "Two players"));
    put(panel, captioned(button("OnlineButton", "online_button", 0.0, kOnlineY, "onlineUi", "OnlineBtnClick", false,
                                kModeWidth, kModeHeight),
                         "Online"));
    // The small buttons' row: where rating cannot act its button is hidden
    // and the others close up about the middle. Placed as with every button
    // shown.
    json row = node("ButtonRow", 0.0, kHomeRowY);
    add(row, {{"type", "ButtonRow"}, {"step", kHomeRowStep}});
    put(row, soundButton("home_sound_button", -kHomeRowStep, 0.0));
    put(row, button("RateUsButton", "rate_button", 0.0, 0.0, "admob", "RateUsButton"));
    put(row, button("ShareButton", "share_button", kHomeRowStep, 0.0, "admob", "ShareUs"));
    put(panel, row);
    put(panel, helpButton(kHelpY));
    // Last, so that the card is drawn over the home screen's buttons.
    put(panel, howToPanal());
    return panel;
}

// A rectangle of no size that keeps itself and everything under it as the
// canvas has it in a view turned half a turn: each player's own controls and
// dialogs stay where that player reads them.
json& upright(json& o) {
    add(o, {{"type", "RectTransform"}, {"size", {0.0, 0.0}}, {"upright", true}});
    return o;
}

json emojiPanal() {
    json panel = node("EmojiPanal");
    withId(panel, "emojiPanal");
    upright(panel);
    panel["components"][0]["stick"] = {0.0, -1.0};
    hidden(panel);
    for (std::size_t i = 0; i < kEmojis.size(); ++i) {
        // Between the pause button and side 1's queue.
        put(panel, button("Emoji" + std::to_string(i), kEmojis[i], -330.0 + 125.0 * static_cast<double>(i), -kStripY,
                          "ui", "GenerateEmoji", true, 120.0, 120.0));
    }
    return panel;
}

json pausePanal() {
    json panel = node("PausePanal");
    withId(panel, "pausePanal");
    hidden(panel);
    put(panel, backdrop("shade", {0.0, 0.0, 0.0, 0.6}));
    put(panel, card("pause_panel", 0.0, 45.0, 600.0, 820.0));
    json paused = label("Paused", 0.0, 362.0, "Paused", 500.0, 120.0);
    paused["components"][1]["fontSize"] = 80.0;
    put(panel, styled(paused, kWhiteText));
    put(panel, captioned(button("ResumeButton", "resume_button", 0.0, 150.0, "ui", "PauseAndPlayBtnClick", false, 360.0,
                                140.0),
                         "Resume"));
    put(panel,
        captioned(button("HomeButton", "pause_home_button", 0.0, -50.0, "ui", "HomeBtnClick", false, 360.0, 140.0),
                  "Home"));
    put(panel, soundButton("pause_sound_button", -kPauseSwitchGap / 2.0, -250.0));
    put(panel, musicButton(kPauseSwitchGap / 2.0, -250.0));
    return panel;
}

// The win screen's cards stand this far out from the middle, leaving room
// between each card and the buttons for its headline.
constexpr double kWinCardY = 465.0;
constexpr double kHeadlineY = kWinCardY - 290.0;
constexpr int kCheeringSheep = 4;
constexpr int kConfettiPieces = 36;

// One side's "You win!" or "You lose", over its card as its player reads
// it, with the side's cheering flock standing either side of the words.
json headline(int s) {
    json words = label(side(s) + "Headline", 0.0, out(s) * kHeadlineY, "", 560.0, 130.0);
    words["components"][1]["fontSize"] = 104.0;
    styled(words, kWhiteText);
    if (s == 2) words["rotation"] = {0.0, 0.0, 180.0};
    constexpr std::array<double, kCheeringSheep> kSheepX{-420.0, -330.0, 330.0, 420.0};
    for (int i = 0; i < kCheeringSheep; ++i) {
        json sheep = uiNode("Sheep" + std::to_string(i), kSheepX[static_cast<std::size_t>(i)], -6.0, 80.0, 88.0);
        add(sheep, image("cheer_sheep_" + std::to_string(s)));
        put(words, hidden(sheep));
    }
    return withId(hidden(words), "p" + std::to_string(s) + "_headline");
}

// The confetti's pieces, all hidden until an ending that celebrates drops them.
json confetti() {
    json holder = node("Confetti");
    for (int i = 0; i < kConfettiPieces; ++i) {
        const bool strip = i % 3 != 2;
        json piece = uiNode("Piece" + std::to_string(i), 0.0, 0.0, strip ? 28.0 : 22.0, strip ? 14.0 : 22.0);
        add(piece, image(strip ? "confetti_strip" : "confetti_curl"));
        put(holder, hidden(piece));
    }
    return withId(hidden(holder), "confetti");
}

json winPanal() {
    json panel = node("WinPanal");
    withId(panel, "winPanal");
    hidden(panel);
    put(panel, backdrop("shade", {0.0, 0.0, 0.0, 0.7}));
    // One card a side, each turned to its player; the name on the card's
    // coloured band, the result and the counts below it.
    for (int s : {1, 2}) {
        json c = card("win_card_" + std::to_string(s), 0.0, out(s) * kWinCardY, 760.0, 430.0);
        if (s == 2) c["rotation"] = {0.0, 0.0, 180.0};
        put(panel, c);
    }
    for (int s : {1, 2}) {
        json holder = node(side(s), 0.0, out(s) * (kWinCardY - 155.0));
        if (s == 2) holder["rotation"] = {0.0, 0.0, 180.0};
        // Wide enough for the computer with its level, between the band's stars.
        json name = label("PlayerName", 0.0, 0.0, "", 560.0, 100.0);
        name["components"][1]["fontSize"] = 64.0;
        put(holder, styled(name, kWhiteText));
        put(panel, holder);
    }
    // The result's colour is the game's (green or red).
    json result1 = label("Player1Result", 0.0, -(kWinCardY - 35.0), "", 500.0, 100.0);
    result1["components"][1]["fontSize"] = 72.0;
    result1["components"][1]["bold"] = true;
    put(panel, withId(result1, "p1_result"));
    json result2 = label("Player2Result", 0.0, kWinCardY - 35.0, "", 500.0, 100.0);
    result2["components"][1]["fontSize"] = 72.0;
    result2["components"][1]["bold"] = true;
    result2["rotation"] = {0.0, 0.0, 180.0};
    put(panel, withId(result2, "p2_result"));
    struct Counter {
        const char* box;
        const char* name;
        double x;
        double y;  // the side: -1 or 1
        const char* caption;
    };
    constexpr std::array<Counter, 4> kCounters{{{"Player1WinBox", "player1WinningCount", -150.0, -1.0, "Wins"},
                                                {"Player1LossBox", "player1LossingCount", 150.0, -1.0, "Losses"},
                                                {"Player2WinBox", "player2WinningCount", 150.0, 1.0, "Wins"},
                                                {"Player2LossBox", "player2LossingCount", -150.0, 1.0, "Losses"}}};
    for (const Counter& c : kCounters) {
        json box = node(c.box, c.x, c.y * (kWinCardY + 105.0));
        if (c.y > 0.0) box["rotation"] = {0.0, 0.0, 180.0};
        json caption = label("Caption", 0.0, 40.0, c.caption, 220.0, 60.0);
        caption["components"][1]["fontSize"] = 40.0;
        put(box, styled(caption, kInkText, false));
        json count = label(c.name, 0.0, -30.0, "0", 220.0, 70.0);
        count["components"][1]["fontSize"] = 56.0;
        put(box, withId(styled(count, kInkText), c.name));
        put(panel, hidden(box));
    }
    // A local match counts no wins: its cards show the points each side had
    // left instead, in the place of the counts.
    for (int s : {1, 2}) {
        json box = node(side(s) + "PointsBox", 0.0, out(s) * (kWinCardY + 105.0));
        if (s == 2) box["rotation"] = {0.0, 0.0, 180.0};
        json caption = label("Caption", 0.0, 40.0, "Points left", 400.0, 60.0);
        caption["components"][1]["fontSize"] = 40.0;
        put(box, styled(caption, kInkText, false));
        json count = label("Count", 0.0, -30.0, "0", 220.0, 70.0);
        count["components"][1]["fontSize"] = 56.0;
        put(box, withId(styled(count, kInkText), "p" + std::to_string(s) + "_pointsLeft"));
        put(panel, hidden(box));
    }
    json home = captioned(
        button("HomeButton", "win_home_button", -150.0, 0.0, "ui", "HomeBtnClick", false, 240.0, 140.0), "Home");
    home["components"][0]["upright"] = true;
    put(panel, home);
    json replay = captioned(
        button("ReplayButton", "replay_button", 150.0, 0.0, "ui", "RePlayBtnClick", false, 240.0, 140.0), "Replay");
    replay["components"][0]["upright"] = true;
    put(panel, replay);
    for (int s : {1, 2}) put(panel, headline(s));
    put(panel, confetti());
    put(panel, marker("Fireworks", "fireworks"));
    return panel;
}

json exitPanal() {
    json panel = node("ExitPanal");
    withId(panel, "exitPanal");
    upright(panel);
    hidden(panel);
    put(panel, backdrop("shade", {0.0, 0.0, 0.0, 0.7}));
    // Between the home screen's title plate and its mode buttons, covering
    // neither.
    constexpr double kCardY = 190.0;
    put(panel, card("exit_panel", 0.0, kCardY, 760.0, 480.0));
    // The game words both for where the prompt opens.
    // Between the band's two stars.
    json question = label("Question", 0.0, kCardY + 165.0, "Leave the game?", 580.0, 120.0);
    question["components"][1]["fontSize"] = 56.0;
    put(panel, styled(question, kWhiteText));
    json detail = label("Detail", 0.0, kCardY + 30.0, "Your wins and losses are kept.", 700.0, 80.0);
    detail["components"][1]["fontSize"] = 42.0;
    put(panel, styled(detail, kInkText, false));
    const double buttonsY = kCardY - 110.0;
    put(panel,
        captioned(button("YesButton", "yes_button", -170.0, buttonsY, "ui", "ExitYesBtnClick", false, 260.0, 140.0),
                  "Yes"));
    put(panel,
        captioned(button("NoButton", "no_button", 170.0, buttonsY, "ui", "ExitNoBtnClick", false, 260.0, 140.0), "No"));
    return panel;
}

// ----- The online cards ----------------------------------------------------------

// A button that says what it does in words, on the online cards.
json wordButton(const std::string& name, const std::string& id, double x, double y, const std::string& handler,
                const std::string& caption, const std::string& argument = "") {
    json o = uiNode(name, x, y, 300.0, 130.0);
    withId(o, id);
    add(o, image("word_button", true));
    add(o, {{"type", "Button"}, {"onClick", {binding("onlineUi", handler, argument)}}});
    json words = label("Caption", 0.0, 6.0, caption, 270.0, 80.0);
    words["components"][1]["fontSize"] = 44.0;
    put(o, styled(words, kInkText));
    return o;
}

// A card over a shade that takes every tap beneath it, with its title on
// the card's band.
json onlineCard(const std::string& name, const std::string& id, const std::string& title, const std::string& sprite,
                double w, double h) {
    json panel = node(name);
    withId(panel, id);
    hidden(panel);
    put(panel, backdrop("shade", {0.0, 0.0, 0.0, 0.7}));
    put(panel, card(sprite, 0.0, 0.0, w, h));
    json words = label("Title", 0.0, h / 2.0 - 75.0, title, w - 80.0, 100.0);
    words["components"][1]["fontSize"] = 56.0;
    put(panel, styled(words, kWhiteText));
    return panel;
}

json onlineWords(const std::string& id, double y, const std::string& content, double fontSize = 46.0) {
    json words = label("Words", 0.0, y, content, 680.0, 200.0);
    words["components"][1]["fontSize"] = fontSize;
    return withId(styled(words, kInkText), id);
}

json onlineChoice() {
    json panel = onlineCard("ChoiceCard", "onlineChoice", "Play online", "online_panel", 760.0, 760.0);
    put(panel, wordButton("QuickButton", "quick_button", 0.0, 150.0, "QuickBtnClick", "Quick match"));
    put(panel, wordButton("CreateButton", "create_button", 0.0, 5.0, "CreateBtnClick", "Create room"));
    put(panel, wordButton("JoinButton", "join_button", 0.0, -140.0, "JoinBtnClick", "Join"));
    put(panel, wordButton("CancelButton", "choice_cancel_button", 0.0, -290.0, "CloseBtnClick", "Cancel"));
    return panel;
}

json onlineRoom() {
    json panel = onlineCard("RoomCard", "onlineRoom", "Your room", "online_panel", 760.0, 760.0);
    json code = label("Code", 0.0, 140.0, "", 680.0, 180.0);
    code["components"][1]["fontSize"] = 130.0;
    put(panel, withId(styled(code, kInkText), "onlineRoomCode"));
    put(panel, onlineWords("onlineRoomHint", -20.0, "Waiting for the other player…", 40.0));
    put(panel, wordButton("ShareButton", "room_share_button", -165.0, -260.0, "ShareBtnClick", "Share"));
    put(panel, wordButton("CancelButton", "room_cancel_button", 165.0, -260.0, "CancelBtnClick", "Cancel"));
    return panel;
}

// Six slots for the letters typed, a key for each letter of the room codes'
// alphabet and one that takes the last letter back.
json onlineCode() {
    constexpr double kWidth = 840.0;
    constexpr double kHeight = 1000.0;
    json panel = onlineCard("CodeCard", "onlineCode", "Enter the room code", "code_panel", kWidth, kHeight);
    for (int i = 0; i < 6; ++i) {
        json slot = uiNode("Slot" + std::to_string(i), -300.0 + 120.0 * i, 268.0, 100.0, 120.0);
        json i2 = image("shade");
        i2["color"] = {1.0, 1.0, 1.0, 0.9};
        add(slot, i2);
        add(slot, text("", 76.0));
        put(panel, withId(styled(slot, kInkText), "codeSlot" + std::to_string(i)));
    }
    constexpr std::string_view kAlphabet = engine::net::RoomCode::kAlphabet;
    constexpr int kColumns = 8;
    constexpr double kStep = 96.0;
    for (std::size_t i = 0; i <= kAlphabet.size(); ++i) {
        const double x = (static_cast<double>(i % kColumns) - (kColumns - 1) / 2.0) * kStep;
        const double y = 140.0 - kStep * static_cast<double>(i / kColumns);
        const bool del = i == kAlphabet.size();
        const std::string letter = del ? "" : std::string(1, kAlphabet[i]);
        const std::string id = del ? "key_delete" : "key_" + letter;
        json key = uiNode(del ? "DeleteKey" : "Key" + letter, x, y, 88.0, 88.0);
        withId(key, id);
        add(key, image("key_button", true));
        add(key, {{"type", "Button"},
                  {"onClick", {del ? binding("onlineUi", "DeleteLetter") : binding("onlineUi", "TypeLetter", id)}}});
        json mark = label("Caption", 0.0, 4.0, del ? "<" : letter, 80.0, 80.0);
        mark["components"][1]["fontSize"] = 48.0;
        put(key, styled(mark, kInkText));
        put(panel, key);
    }
    put(panel, wordButton("CancelButton", "code_cancel_button", -165.0, -340.0, "CloseBtnClick", "Cancel"));
    put(panel, wordButton("JoinButton", "code_join_button", 165.0, -340.0, "EnterCodeBtnClick", "Join"));
    return panel;
}

json onlineWait() {
    json panel = onlineCard("WaitCard", "onlineWait", "Online", "online_panel", 760.0, 760.0);
    put(panel, onlineWords("onlineWaitText", 60.0, "Looking for a player…"));
    put(panel, wordButton("CancelButton", "wait_cancel_button", 0.0, -260.0, "CancelBtnClick", "Cancel"));
    return panel;
}

json onlineEnd() {
    json panel = onlineCard("EndCard", "onlineEnd", "Online", "online_panel", 760.0, 760.0);
    put(panel, onlineWords("onlineEndText", 60.0, ""));
    put(panel, wordButton("OkButton", "end_ok_button", 0.0, -260.0, "OkBtnClick", "OK"));
    return panel;
}

// Over the frozen field while the other device is quiet: no tween moves it,
// as the world is not stepped then.
json onlineQuiet() {
    json panel = node("QuietCard");
    withId(panel, "onlineQuiet");
    hidden(panel);
    put(panel, backdrop("shade", {0.0, 0.0, 0.0, 0.5}));
    put(panel, card("exit_panel", 0.0, 0.0, 760.0, 480.0));
    json title = label("Title", 0.0, 165.0, "Online", 680.0, 100.0);
    title["components"][1]["fontSize"] = 56.0;
    put(panel, styled(title, kWhiteText));
    put(panel, onlineWords("onlineQuietText", -30.0, "", 42.0));
    return panel;
}

// Last of the canvas, so its cards cover the home screen, the field and the
// other overlays; upright, as dialogs are, in a turned view.
json onlinePanal() {
    json panel = node("OnlinePanal");
    withId(panel, "onlinePanal");
    upright(panel);
    put(panel, onlineChoice());
    put(panel, onlineRoom());
    put(panel, onlineCode());
    put(panel, onlineWait());
    put(panel, onlineQuiet());
    put(panel, onlineEnd());
    return panel;
}

// Opened with the match. Its first children are the score display, shown
// while the canvas is; its last four are overlays that start hidden and that
// "no" on the home screen's exit prompt leaves hidden. The exit prompt is one
// of them so that it shows over the home screen and over a match alike.
json scoreCanvas() {
    json canvas = node("ScoreCanvas");
    withId(canvas, "scoreCanvas");
    hidden(canvas);
    put(canvas, scoreWidgets(1));
    put(canvas, scoreWidgets(2));
    put(canvas, emojiPanal());
    put(canvas, pausePanal());
    put(canvas, winPanal());
    put(canvas, exitPanal());
    return canvas;
}

// ----- Templates --------------------------------------------------------------

// A field sheep's pips, as its head in the queue shows them: small, under
// the chin (over the wool), upright to its own player.
json sheepKindMark(int s, int k) {
    const double size = kKinds[static_cast<std::size_t>(k)].size;
    json mark = uiNode("Kind", 0.0, out(s) * size * 0.08, kSheepPipsWidth, kSheepPipsWidth * 0.34);
    add(mark, image("kind_mark" + std::to_string(k)));
    if (s == 2) mark["rotation"] = {0.0, 0.0, 180.0};
    return mark;
}

json sheepTemplate(int s, int k) {
    const SheepKind& kind = kKinds[static_cast<std::size_t>(k)];
    const std::string n = std::to_string(s);
    json root = node("Sheep" + n + "_" + std::to_string(k));
    withId(root, sheepId(s, k));
    root["tag"] = n;
    add(root, rect(kind.size, kind.size));
    add(root, {{"type", "BoxCollider"}, {"size", {kind.size, kind.size}}, {"enabled", false}});
    // Side 2's bodies are dynamic already: the computer leaves a sheep's body as
    // the template has it, and a pair only reports when one body is dynamic.
    add(root, {{"type", "Body"}, {"bodyType", s == 1 ? "Kinematic" : "Dynamic"}});
    add(root, {{"type", "SheepController"},
               {"speed", kind.speed},
               {"fightPoint", kind.fightPoint},
               {"scorePoint", kind.scorePoint},
               {"direction", {0.0, s == 1 ? 1.0 : -1.0, 0.0}},
               {"PlayerName", side(s)}});
    const double size = kind.size;
    // Both sides are one sheep turned half a turn: the head ahead, the legs
    // behind. The head comes after the wool so that the face shows over it.
    json parts = uiNode("GameObject", 0.0, 0.0, size, size);
    json leg = uiNode("Leg", 0.0, out(s) * size * 0.3, size * 0.8, size * 0.3);
    json legImage = image("p" + n + "_leg");
    legImage["color"] = kWaitingGrey;
    add(leg, legImage);
    put(parts, leg);
    json body = uiNode("Body", 0.0, 0.0, size, size * 0.7);
    json bodyImage = image("p" + n + "_body");
    bodyImage["color"] = kWaitingGrey;
    add(body, bodyImage);
    put(parts, body);
    put(root, parts);
    json head = uiNode("Head", 0.0, out(s) * -size * 0.3, size * 0.6, size * 0.6);
    json headImage = image("p" + n + "_head" + std::to_string(k));
    headImage["color"] = kWaitingGrey;
    add(head, headImage);
    put(root, head);
    // The sleeping "Z" of a waiting sheep, upright to its own player.
    json z = label("ZText", -out(s) * size * 0.3, -out(s) * size * 0.4, "Z", 60.0, 60.0);
    if (s == 2) z["rotation"] = {0.0, 0.0, 180.0};
    put(root, styled(z, kWhiteText));
    put(root, sheepKindMark(s, k));
    return root;
}

json groupTemplate() {
    json root = node("LineParent");
    withId(root, "lineParent");
    add(root, rect(kLaneWidth, 200.0));
    add(root, {{"type", "LineParentController"}, {"speed", kGroupSpeed}});
    put(root, node("Player1Sheep"));
    put(root, node("Player2Sheep"));
    for (const char* total : {"Player2Total", "Player1Total"}) {
        json holder = node(total, 70.0, total[6] == '2' ? 60.0 : -60.0);
        json count = label("Text", 0.0, 0.0, "0", 80.0, 50.0);
        count["components"][1]["fontSize"] = 40.0;
        put(holder, styled(count, kWhiteText));
        put(root, hidden(holder));
    }
    json cloud = uiNode("Cloud", 0.0, 0.0, 160.0, 90.0);
    add(cloud, image("cloud"));
    put(root, hidden(cloud));
    // Drawn last, over the sheep it leads.
    json push = uiNode("Push", 0.0, 0.0, 72.0, 96.0);
    add(push, image("push1"));
    put(root, hidden(push));
    // The pushing side's total, beside the chevrons and tinted as they are.
    json total = uiNode("PushTotal", 0.0, 0.0, 64.0, 44.0);
    add(total, image("total_plate"));
    json count = label("Text", 0.0, 0.0, "0", 64.0, 44.0);
    count["components"][1]["fontSize"] = 30.0;
    put(total, styled(count, kWhiteText));
    put(root, hidden(total));
    add(root, {{"type", "PushMark"},
               {"marks", {"push1", "push2", "push3"}},
               {"strengthSteps", kPushSteps},
               {"sideColors", {kSide1Colour, kSide2Colour}}});
    add(root, {{"type", "GroupLine"}});
    return root;
}

json simpleTemplate(const std::string& name, const std::string& id, double w, double h, const std::string& sprite) {
    json root = uiNode(name, 0.0, 0.0, w, h);
    withId(root, id);
    add(root, image(sprite));
    return root;
}

// A queue head: its picture, set by the match, over the mark of its kind.
json queueHeadTemplate() {
    json root = simpleTemplate("LoadImage", "loadImage", kHeadSize, kHeadSize, "");
    json marks = json::array();
    json sizes = json::array();
    json turned = json::array();
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        marks.push_back("kind_mark" + std::to_string(k));
        sizes.push_back(kKinds[k].headInQueue);
        // Side 2's heads face down the field.
        turned.push_back("p2_head" + std::to_string(k));
    }
    add(root, {{"type", "KindMark"}, {"marks", marks}, {"headSizes", sizes}, {"turnedPictures", turned}});
    json mark = uiNode("Kind", 0.0, -46.0, 100.0, 34.0);
    add(mark, image("kind_mark0"));
    put(root, mark);
    return root;
}

json handTemplate() {
    json root = simpleTemplate("Hand", "hand", 120.0, 120.0, "hand");
    json ring = uiNode("Ring", kFingertipX, kFingertipY, 120.0, 120.0);
    add(ring, image("ring"));
    put(root, ring);
    return root;
}

json figureTemplate(int i) {
    json root = simpleTemplate("Figure" + std::to_string(i), "figure" + std::to_string(i), 240.0, 240.0,
                               "figure" + std::to_string(i));
    // Sized for the figures' holder, whose scale undoes the canvas's.
    root["scale"] = {kCanvasScale, kCanvasScale};
    return root;
}

// ----- Controllers ------------------------------------------------------------

json spriteList(const std::string& prefix, int s) {
    json list = json::array();
    for (std::size_t k = 0; k < kKinds.size(); ++k)
        list.push_back("p" + std::to_string(s) + prefix + std::to_string(k));
    return list;
}

json idList(const std::string& prefix, std::size_t count, int first = 0) {
    json list = json::array();
    for (std::size_t i = 0; i < count; ++i) list.push_back(prefix + std::to_string(static_cast<int>(i) + first));
    return list;
}

json gameController() {
    json sheep1 = json::array();
    json sheep2 = json::array();
    json lanes1 = json::array();
    json lanes2 = json::array();
    for (int k = 0; k < static_cast<int>(kKinds.size()); ++k) {
        sheep1.push_back(sheepId(1, k));
        sheep2.push_back(sheepId(2, k));
    }
    for (int i = 0; i < kLanes; ++i) {
        lanes1.push_back(laneId(1, i));
        lanes2.push_back(laneId(2, i));
    }
    return {{"type", "GameController"},
            {"selectstage", 0},
            {"adioManager", "audio"},
            {"lineParentprefab", "lineParent"},
            {"FullLineHighLighterPrefabRef", "fullLine"},
            {"LineImageRef", idList("laneImage", kLanes, 1)},
            {"noSpaceText", idList("p1_noSpace", kLanes, 1)},
            {"p2_NoSpaceText", idList("p2_noSpace", kLanes, 1)},
            {"p1_SheepHead", spriteList("_head", 1)},
            {"p1_SheepDownHead", spriteList("_down", 1)},
            {"p1_SheepList", sheep1},
            {"p1_sheepLines", lanes1},
            {"loadSpawnObjPosList", idList("p1_slot", 3)},
            {"p2_SheepList", sheep2},
            {"p2_SheepHead", spriteList("_head", 2)},
            {"p2_SheepDownHead", spriteList("_down", 2)},
            {"p2_sheepPrefabPos", "computerHead"},
            {"p2_LoadSpawnObjList", idList("p2_slot", 3)},
            {"p2_sheepLines", lanes2},
            {"Player1scorevalue", "p1_scoreBar"},
            {"Player2scorevalue", "p2_scoreBar"},
            {"Player1ScoreValueText", "p1_scoreText"},
            {"Player2ScoreValueText", "p2_scoreText"},
            {"Player1AnimScoreText", "p1_scoreDrop"},
            {"Player2AnimScoreText", "p2_scoreDrop"},
            {"generateLineParent", "lineParents"},
            {"loadSpawnObjList", "loadImage"},
            {"player1Destroy", "p1_destroy"},
            {"player2Destroy", "p2_destroy"},
            {"crackersObjs", "crackers"}};
}

json uiController() {
    return {{"type", "UIController"},
            {"adioManager", "audio"},
            {"scoreCanvasRef", "scoreCanvas"},
            {"homePanal", "homePanal"},
            {"gamePlayPanal", "gamePlayPanal"},
            {"pausePanal", "pausePanal"},
            {"winPanal", "winPanal"},
            {"exitPanal", "exitPanal"},
            {"soundOff", "sound_off"},
            {"soundOn", "sound_on"},
            {"homePanalSoundBtton", "home_sound_button"},
            {"pausePanalSoundButton", "pause_sound_button"},
            {"emojipanal", "emojiPanal"},
            {"emojiPrefab", "emoji"},
            {"emojiSpawnPoint", "emojiSpawn"},
            {"pathObj", idList("emojiPoint", kEmojiPath.size())},
            {"player1LossAndWinText", "p1_result"},
            {"player1WinningCount", "player1WinningCount"},
            {"player1LossingCount", "player1LossingCount"},
            {"player2LossAndWinText", "p2_result"},
            {"player2WinningCount", "player2WinningCount"},
            {"player2LossingCount", "player2LossingCount"},
            {"handPrefab", "hand"},
            {"handSpawnPoint", "handSpawn"},
            {"handParentRef", "handParent"},
            {"handPathObj", idList("handPoint", kHandPath.size())},
            {"halfLineSprite", "half_line"},
            {"pauseButton", "pause_button"},
            {"replayButton", "replay_button"}};
}

json levelSwitchService() {
    json buttons = json::array();
    for (const LevelButton& level : kLevelButtons) buttons.push_back(level.id);
    return {{"type", "LevelSwitch"},         {"buttons", buttons},
            {"adioManager", "audio"},        {"litPicture", "level_lit"},
            {"plainPicture", "level_plain"}, {"litCaption", kWhiteText},
            {"plainCaption", kInkText}};
}

json onlinePanels() {
    return {
        {"type", "OnlinePanels"},           {"choiceCard", "onlineChoice"},      {"roomCard", "onlineRoom"},
        {"codeCard", "onlineCode"},         {"waitCard", "onlineWait"},          {"endCard", "onlineEnd"},
        {"quietCard", "onlineQuiet"},       {"roomCode", "onlineRoomCode"},      {"waitText", "onlineWaitText"},
        {"endText", "onlineEndText"},       {"quietText", "onlineQuietText"},    {"codeSlots", idList("codeSlot", 6)},
        {"joinButton", "code_join_button"}, {"shareButton", "room_share_button"}};
}

json tapFeedback() {
    json marks1 = json::array();
    json marks2 = json::array();
    for (int i = 0; i < kLanes; ++i) {
        marks1.push_back(tapMarkId(1, i));
        marks2.push_back(tapMarkId(2, i));
    }
    return {{"type", "TapFeedback"}, {"side1Marks", marks1}, {"side2Marks", marks2}};
}

json serviceObject(const std::string& name, const std::string& id, json component) {
    json o = node(name);
    withId(o, id);
    add(o, std::move(component));
    return o;
}

}  // namespace

json buildGameScene() {
    json scene;
    json& objects = scene["objects"];
    objects.push_back(serviceObject("GameController", "gameController", gameController()));
    objects.push_back(serviceObject("Online", "online", {{"type", "OnlineController"}}));
    json clips = json::array();
    for (const char* clip : kClips) clips.push_back(clip);
    objects.push_back(
        serviceObject("Audio", "audio", {{"type", "AdioManager"}, {"audioClipList", clips}, {"musicClip", "meadow"}}));
    objects.push_back(serviceObject("UI", "ui", uiController()));
    objects.push_back(serviceObject("Stack", "stack", {{"type", "StackManager"}}));
    objects.push_back(serviceObject("Admob", "admob", {{"type", "AdmobManager"}, {"rateButton", "rate_button"}}));
    objects.push_back(serviceObject("Plugin", "plugin", {{"type", "PluginWrapper"}}));
    objects.push_back(serviceObject("Slider", "slider", {{"type", "sliderScript"}}));
    objects.push_back(serviceObject("LevelSwitch", "levelSwitch", levelSwitchService()));
    objects.push_back(serviceObject("MusicSwitch", "musicSwitch",
                                    {{"type", "MusicSwitch"},
                                     {"button", "pause_music_button"},
                                     {"adioManager", "audio"},
                                     {"onIcon", "music_on"},
                                     {"offIcon", "music_off"}}));
    objects.push_back(serviceObject("HowTo", "howTo",
                                    {{"type", "HowToCard"}, {"helpButton", "help_button"}, {"card", "howToPanal"}}));
    objects.push_back(serviceObject("OnlineUI", "onlineUi", onlinePanels()));
    objects.push_back(serviceObject("TapFeedback", "tapFeedback", tapFeedback()));
    objects.push_back(serviceObject("Feedback", "feedback",
                                    {{"type", "MatchFeedback"},
                                     {"burstPrefab", "goalBurst"},
                                     {"burstHolder", "goalBursts"},
                                     {"winPanal", "winPanal"},
                                     {"fireworks", "fireworks"},
                                     {"confetti", "confetti"},
                                     {"pointsLeft", json::array({"p1_pointsLeft", "p2_pointsLeft"})},
                                     {"laneImages", idList("laneImage", kLanes, 1)},
                                     {"crackersUnlit", "crackers_unlit"},
                                     {"crackersLit", "crackers"}}));
    objects.push_back(serviceObject("Ending", "ending",
                                    {{"type", "MatchEnding"},
                                     {"headlines", json::array({"p1_headline", "p2_headline"})},
                                     {"confetti", "confetti"}}));

    json canvas = node("Canvas");
    canvas["scale"] = {kCanvasScale, kCanvasScale};
    json background = uiNode("Background", 0.0, 0.0, kReachWidth, kReachHeight);
    withId(background, "background");
    add(background, image("field_background"));
    add(background, {{"type", "ScreenAdaption"}, {"parent", "background"}});
    put(canvas, background);
    // Drawing order is sibling order: the score canvas, which carries the
    // overlays, comes after both the field and the home screen.
    put(canvas, gamePlayPanal());
    put(canvas, homePanal());
    put(canvas, scoreCanvas());
    put(canvas, onlinePanal());
    objects.push_back(canvas);

    json& templates = scene["templates"];
    for (int s : {1, 2}) {
        for (int k = 0; k < static_cast<int>(kKinds.size()); ++k) templates.push_back(sheepTemplate(s, k));
    }
    templates.push_back(groupTemplate());
    templates.push_back(queueHeadTemplate());
    templates.push_back(simpleTemplate("FullLineHighlight", "fullLine", kLaneWidth, 2.0 * kFieldHalf, "full_line"));
    templates.push_back(simpleTemplate("Emoji", "emoji", 100.0, 100.0, ""));
    templates.push_back(simpleTemplate("GoalBurst", "goalBurst", 200.0, 200.0, "goal_burst"));
    templates.push_back(handTemplate());
    for (int i = 0; i < 3; ++i) templates.push_back(figureTemplate(i));
    return scene;
}
