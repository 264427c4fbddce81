#include "game/ui/MatchFeedback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/match/MatchOutcome.h"
#include "game/match/MatchState.h"
#include "game/services/GameEvents.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec3;

namespace part = scene_parts;

// A goal: the burst where it happened; beside it, towards the field's
// middle and so clear of the sheep that scored, the points taken in the
// conceding side's colour, rising a little as they fade; the counter's pulse.
constexpr float kBurstStartScale = 0.3f;
constexpr float kGoalBurstScale = 1.6f;
constexpr double kGoalBurstSeconds = 0.5;
const engine::Color kGoalBurstColour{1.0f, 1.0f, 1.0f, 1.0f};
// Layout units from the scoring sheep to the points' centre, and how far
// they rise. The largest sheep reaches 75 out from its centre, the points
// 55 back from theirs.
constexpr float kPointsOffset = 150.0f;
constexpr float kPointsRise = 70.0f;
// The match fades its drop label out over a second, starting in the goal's
// frame before this hears the goal (it subscribed first); this fade, started
// after it and as long, is the one that shows.
constexpr double kPointsSeconds = 1.0;
// The sides' colours, side 1 first: those of their cards and score bars.
const std::array<engine::Color, 2> kSideColours{{{0.23f, 0.51f, 0.84f, 1.0f}, {0.88f, 0.32f, 0.29f, 1.0f}}};
constexpr float kCounterPulse = 1.5f;
constexpr double kCounterPulseSeconds = 0.15;
// What a pulse may not cross: the canvas's edges, in world units about its
// centre, the world's origin.
constexpr float kCanvasHalfWidth = engine::kCanvasWidth / 2.0f * engine::kWorldUnitsPerLayoutUnit;
constexpr float kCanvasHalfHeight = engine::kCanvasHeight / 2.0f * engine::kWorldUnitsPerLayoutUnit;

// The win screen's entrance: the dim fades in while each side's parts slide
// in from beyond its own edge of the screen and the buttons between them grow.
constexpr double kDimSeconds = 0.4;
constexpr float kSlideDistance = 1300.0f;  // layout units
constexpr double kSlideSeconds = 0.5;
constexpr double kGrowSeconds = 0.35;
// Parts nearer the middle than this are the buttons between the cards.
constexpr float kMiddleBand = 100.0f;

// Then the winner's card cheers and fireworks burst over it, all over well
// within two seconds of the match's end.
constexpr int kCheers = 2;
constexpr float kCardCheer = 1.06f;
constexpr float kResultCheer = 1.3f;
constexpr double kCheerSeconds = 0.18;
constexpr double kCheerDelay = kSlideSeconds;
struct Firework {
    float x;        // layout units from the middle
    float outward;  // layout units beyond the winner's card centre, towards its strip
    double delay;   // seconds after the one before
    engine::Color colour;
};
constexpr std::array<Firework, 4> kFireworks{{{-300.0f, 330.0f, 0.35, {1.0f, 0.85f, 0.3f, 1.0f}},
                                              {280.0f, 380.0f, 0.25, {0.55f, 0.8f, 1.0f, 1.0f}},
                                              {-40.0f, 440.0f, 0.25, {1.0f, 0.55f, 0.5f, 1.0f}},
                                              {140.0f, 300.0f, 0.2, {1.0f, 1.0f, 1.0f, 1.0f}}}};
constexpr float kFireworkScale = 2.2f;
constexpr float kCrackersPulse = 1.35f;
constexpr double kFireworkSeconds = 0.6;
constexpr float kWinCardCentre = 465.0f;  // layout units out from the middle

// Side 2's parts are turned by half a turn, one way or the other.
const Vec3 kHalfTurn{0.0f, 0.0f, 180.0f};

void turnHalf(SceneObject* object) {
    if (object != nullptr) object->setLocalRotation(engine::quatFromEulerDegrees(kHalfTurn) * object->localRotation());
}

engine::Image* imageOf(SceneObject* object) {
    return object != nullptr ? object->getComponent<engine::Image>() : nullptr;
}

// Layout units to the world units positions are given in, through the
// object's parent.
Vec3 layoutPoint(const SceneObject& parent, float x, float y) {
    return parent.localToWorld() * glm::vec4(x, y, 0.0f, 1.0f);
}

// How far the object must move to bring its rectangle inside the canvas
// (a rectangle larger than the canvas is centred on it).
Vec3 intoCanvas(const SceneObject& object) {
    const auto* rect = object.getComponent<engine::RectTransform>();
    if (rect == nullptr) return Vec3(0.0f);
    const engine::Mat4 toWorld = object.localToWorld();
    engine::Vec2 low(std::numeric_limits<float>::max());
    engine::Vec2 high(std::numeric_limits<float>::lowest());
    const engine::Vec2 lo = rect->localMin();
    const engine::Vec2 hi = rect->localMax();
    for (const engine::Vec2& corner : {lo, hi, engine::Vec2(lo.x, hi.y), engine::Vec2(hi.x, lo.y)}) {
        const engine::Vec2 at(toWorld * glm::vec4(corner.x, corner.y, 0.0f, 1.0f));
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    const engine::Vec2 half(kCanvasHalfWidth, kCanvasHalfHeight);
    engine::Vec2 shift(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (high[axis] - low[axis] > 2.0f * half[axis]) {
            shift[axis] = -(low[axis] + high[axis]) / 2.0f;
        } else if (low[axis] < -half[axis]) {
            shift[axis] = -half[axis] - low[axis];
        } else if (high[axis] > half[axis]) {
            shift[axis] = half[axis] - high[axis];
        }
    }
    return Vec3(shift, 0.0f);
}

const engine::Text* textOf(const SceneObject* object) {
    return object != nullptr ? object->getComponent<engine::Text>() : nullptr;
}

void hideAndRemove(SceneObject* holder) {
    if (holder == nullptr) return;
    for (SceneObject* child : holder->children()) {
        child->setActive(false);
        child->world().destroy(*child);
    }
}

}  // namespace

void MatchFeedback::registerType(engine::TypeRegistry& registry) {
    registry.add<MatchFeedback>("MatchFeedback")
        .field("burstPrefab", &MatchFeedback::burstPrefab)
        .field("burstHolder", &MatchFeedback::burstHolder)
        .field("winPanal", &MatchFeedback::winPanal)
        .field("fireworks", &MatchFeedback::fireworks)
        .field("confetti", &MatchFeedback::confetti)
        .field("laneImages", &MatchFeedback::laneImages)
        .field("pointsLeft", &MatchFeedback::pointsLeft)
        .field("crackersUnlit", &MatchFeedback::crackersUnlit)
        .field("crackersLit", &MatchFeedback::crackersLit);
}

void MatchFeedback::onCreate() {
    const engine::ComponentRef<MatchFeedback> self(this);
    world().services().get<GameEvents>().subscribe(*this, [self](const GameEvent& event) {
        if (self) self->hear(event);
    });
}

void MatchFeedback::onStart() {
    SceneObject* panel = winPanal.get();
    if (panel == nullptr) return;
    for (SceneObject* child : panel->children()) {
        if (child == fireworks.get() || child == confetti.get()) continue;
        winParts_.push_back({child->ref(), child->localPosition(), child->localScale()});
    }
}

void MatchFeedback::onUpdate() {
    faceTheReader();
}

// Against the computer, and online, one player reads every part; the scene
// turns each side's parts to a player at its own end, so the far side's are
// turned: side 2's, or on side 2's online device (whose view is turned)
// side 1's. A local match keeps the scene's way.
void MatchFeedback::faceTheReader() {
    const MatchState* match = world().service<MatchState>();
    if (match == nullptr) return;
    int farSide = 0;
    if (match->selectstage == SelectStage::computer) farSide = 2;
    if (match->selectstage == SelectStage::online) farSide = world().screen().halfTurn ? 1 : 2;
    if (farSide == turnedSide_) return;
    if (turnedSide_ != 0) turnSide(turnedSide_);
    if (farSide != 0) turnSide(farSide);
    turnedSide_ = farSide;
}

// Half a turn each, the second undoing the first: the side's counter and
// points, and its win parts about its card's centre, so the card stays in
// its place and every part keeps its place on the card.
void MatchFeedback::turnSide(int side) {
    const MatchState* match = world().service<MatchState>();
    const MatchState::Side& parts = side == 1 ? MatchState::kPlayer1Side : MatchState::kPlayer2Side;
    turnHalf((match->*parts.counter).get());
    turnHalf((match->*parts.dropLabel).get());
    const float outward = side == 1 ? -1.0f : 1.0f;
    for (Home& home : winParts_) {
        if (home.position.y * outward < kMiddleBand) continue;
        home.position = Vec3(-home.position.x, 2.0f * outward * kWinCardCentre - home.position.y, home.position.z);
        if (SceneObject* object = home.part.get()) {
            object->setLocalPosition(home.position);
            turnHalf(object);
        }
    }
}

void MatchFeedback::hear(const GameEvent& event) {
    switch (event.kind) {
        case GameEvent::Kind::goal:
            showGoal(event);
            break;
        case GameEvent::Kind::matchOver:
            clearFrozenFeedback();
            enterWinScreen();
            break;
        case GameEvent::Kind::matchDecided:
            if (const MatchState* match = world().service<MatchState>()) {
                cheer(MatchOutcome::of(match->selectstage, event.player2Lost, world().screen()));
            }
            showPointsLeft(true);
            break;
        case GameEvent::Kind::fieldReset:
            clearFrozenFeedback();
            hideAndRemove(fireworks.get());
            showPointsLeft(false);
            break;
        case GameEvent::Kind::headShown:
        case GameEvent::Kind::onlinePhase:
        case GameEvent::Kind::onlineStart:
        case GameEvent::Kind::onlineEmoji:
        case GameEvent::Kind::onlineQuiet:
            break;
    }
}

// ----- Goals ---------------------------------------------------------------------

void MatchFeedback::showGoal(const GameEvent& event) {
    const MatchState* match = world().service<MatchState>();
    const engine::Component* scorer = event.sender.get();
    if (match == nullptr || scorer == nullptr) return;
    const std::array<const MatchState::Side*, 2> sides{&MatchState::kPlayer1Side, &MatchState::kPlayer2Side};
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const MatchState::Side& side = *sides[i];
        if (!(match->*side.dropLabel) || match->*side.dropLabel != event.dropLabel) continue;
        const Vec3 at = scorer->object().position();
        burst(burstHolder.get(), at, kGoalBurstColour, kGoalBurstScale, kGoalBurstSeconds);
        showPoints(event.dropLabel, at, kSideColours[i]);
        pulse(match->*side.counter, kCounterPulse, kCounterPulseSeconds);
    }
}

void MatchFeedback::burst(SceneObject* holder, const Vec3& worldPosition, const engine::Color& colour, float toScale,
                          double seconds) {
    if (!burstPrefab || holder == nullptr) return;
    SceneObject& copy = world().instantiate(*burstPrefab.get(), worldPosition);
    copy.setParent(holder);
    copy.setLocalScale(Vec3(kBurstStartScale));
    copy.setActive(true);
    if (engine::Image* image = imageOf(&copy)) image->color = colour;
    const ObjectRef ref = copy.ref();
    world().tweens().scale(ref, Vec3(toScale), seconds).ease(engine::Ease::OutQuad);
    world().tweens().alpha(ref, 0.0f, seconds).onComplete([ref] {
        if (SceneObject* done = ref.get()) done->world().destroy(*done);
    });
}

void MatchFeedback::showPoints(const ObjectRef& dropLabel, const Vec3& scoredAt, const engine::Color& colour) {
    SceneObject* label = dropLabel.get();
    auto* text = label != nullptr ? label->getComponent<engine::Text>() : nullptr;
    if (text == nullptr) return;
    // The goal is scored at a side's own end: the middle is the other way.
    const float towardsMiddle = scoredAt.y > 0.0f ? -1.0f : 1.0f;
    const float unit = engine::kWorldUnitsPerLayoutUnit;
    label->setPosition(scoredAt + Vec3(0.0f, towardsMiddle * kPointsOffset * unit, 0.0f));
    label->setLocalScale(Vec3(1.0f));
    text->color = colour;
    const Vec3 risen = label->position() + Vec3(0.0f, towardsMiddle * kPointsRise * unit, 0.0f);
    world().tweens().move(dropLabel, risen, kPointsSeconds).ease(engine::Ease::OutQuad);
    world().tweens().textColor(dropLabel, engine::Color{colour.r, colour.g, colour.b, 0.0f}, kPointsSeconds);
}

// Up to `by` times the part's size and back to its own, shifted while it
// is larger so that no part of it crosses the canvas's edge (the counters
// stand at the edge); back at its own size it is back in its place.
void MatchFeedback::pulse(const ObjectRef& target, float by, double seconds) {
    if (!target) return;
    target->setLocalScale(Vec3(1.0f));
    const engine::ComponentRef<MatchFeedback> self(this);
    const auto keepInside = [self, target] {
        if (self) self->keepInside(target);
    };
    world()
        .tweens()
        .scale(target, Vec3(by), seconds)
        .ease(engine::Ease::OutQuad)
        .onUpdate(keepInside)
        .onComplete([self, target, seconds, keepInside] {
            if (!target) return;
            target->world()
                .tweens()
                .scale(target, Vec3(1.0f), seconds)
                .ease(engine::Ease::InQuad)
                .onUpdate(keepInside)
                .onComplete([self, target] {
                    if (self) self->endPulse(target);
                });
        });
}

// Only the shift this pulse made is taken back, so whatever else moves the
// part meanwhile (the win screen's slide) keeps its say.
void MatchFeedback::keepInside(const ObjectRef& target) {
    SceneObject* object = target.get();
    if (object == nullptr) return;
    auto entry = std::find_if(pulsing_.begin(), pulsing_.end(), [&target](const Home& h) { return h.part == target; });
    if (entry == pulsing_.end()) entry = pulsing_.insert(pulsing_.end(), {target, Vec3(0.0f), Vec3(1.0f)});
    object->setPosition(object->position() - entry->position);
    entry->position = intoCanvas(*object);
    object->setPosition(object->position() + entry->position);
}

void MatchFeedback::endPulse(const ObjectRef& target) {
    const auto entry =
        std::find_if(pulsing_.begin(), pulsing_.end(), [&target](const Home& h) { return h.part == target; });
    if (entry == pulsing_.end()) return;
    if (SceneObject* object = target.get()) object->setPosition(object->position() - entry->position);
    pulsing_.erase(entry);
}

// ----- The end of a match ----------------------------------------------------------

// The match cancels every tween when it ends or is left: whatever was
// fading or pulsing then is put out of sight or back to its own size.
void MatchFeedback::clearFrozenFeedback() {
    const MatchState* match = world().service<MatchState>();
    if (match != nullptr) {
        for (const MatchState::Side* side : {&MatchState::kPlayer1Side, &MatchState::kPlayer2Side}) {
            if (SceneObject* label = (match->*side->dropLabel).get()) label->setActive(false);
            if (SceneObject* counter = (match->*side->counter).get()) counter->setLocalScale(Vec3(1.0f));
        }
        if (SceneObject* crackers = match->crackersObjs.get()) crackers->setLocalScale(Vec3(1.0f));
    }
    // A pulse the match's end cut short leaves its part moved aside.
    while (!pulsing_.empty()) endPulse(pulsing_.back().part);
    lightCrackers(false);
    for (const ObjectRef& laneImage : laneImages) {
        if (!laneImage) continue;
        for (SceneObject* child : laneImage->children()) {
            // A side's half-lane highlight, or a full-lane one left over.
            if (SceneObject* highlight = child->child(0)) highlight->setActive(false);
            if (child->name() != part::kPlayer1 && child->name() != part::kPlayer2) child->setActive(false);
        }
    }
    hideAndRemove(burstHolder.get());
}

void MatchFeedback::enterWinScreen() {
    engine::TweenManager& tweens = world().tweens();
    for (std::size_t i = 0; i < winParts_.size(); ++i) {
        const Home& home = winParts_[i];
        SceneObject* object = home.part.get();
        if (object == nullptr) continue;
        if (i == 0) {
            // The backdrop: the field dims behind the cards.
            engine::Image* image = imageOf(object);
            if (image == nullptr) continue;
            const float dim = image->color.a;
            image->color.a = 0.0f;
            tweens.alpha(home.part, dim, kDimSeconds).ease(engine::Ease::OutQuad);
            continue;
        }
        if (std::abs(home.position.y) < kMiddleBand) {
            object->setLocalScale(Vec3(0.0f));
            tweens.scale(home.part, home.scale, kGrowSeconds).ease(engine::Ease::OutQuad);
            continue;
        }
        const float outward = home.position.y < 0.0f ? -kSlideDistance : kSlideDistance;
        object->setLocalPosition(home.position + Vec3(0.0f, outward, 0.0f));
        object->setLocalScale(home.scale);
        tweens.moveLocal(home.part, home.position, kSlideSeconds).ease(engine::Ease::OutQuad);
    }
}

// The winner's card cheers; fireworks go off over it only for an ending
// that celebrates, not over the computer that beat the player.
void MatchFeedback::cheer(const MatchOutcome& outcome) {
    SceneObject* panel = winPanal.get();
    if (panel == nullptr) return;
    const bool player2Won = outcome.sideWon(2);
    const float outward = player2Won ? 1.0f : -1.0f;
    if (outcome.celebrates()) startRoutine(Fireworks(outward));
    startRoutine(Cheer(part::kWinCard, kCardCheer, outward));
    startRoutine(Cheer(player2Won ? part::kWinPlayer2Result : part::kWinPlayer1Result, kResultCheer, outward));
}

// The winner's parts of that name pulse a few times once they have slid in.
engine::Routine MatchFeedback::Cheer(const char* name, float by, float outward) {
    for (int i = 0; i < kCheers; ++i) {
        co_await engine::wait(i == 0 ? kCheerDelay : 2.0 * kCheerSeconds);
        for (const Home& home : winParts_) {
            if (home.part && home.part->name() == name && home.position.y * outward > 0.0f)
                pulse(home.part, by, kCheerSeconds);
        }
    }
}

void MatchFeedback::showPointsLeft(bool shown) {
    const MatchState* match = world().service<MatchState>();
    if (match == nullptr) return;
    const bool local = match->selectstage == SelectStage::local;
    const std::array<const MatchState::Side*, 2> sides{&MatchState::kPlayer1Side, &MatchState::kPlayer2Side};
    for (std::size_t i = 0; i < sides.size() && i < pointsLeft.size(); ++i) {
        SceneObject* label = pointsLeft[i].get();
        SceneObject* box = label != nullptr ? label->parent() : nullptr;
        if (box == nullptr) continue;
        box->setActive(shown && local);
        const engine::Text* counter = textOf((match->*sides[i]->counter).get());
        engine::Text* text = label->getComponent<engine::Text>();
        if (shown && local && counter != nullptr && text != nullptr) text->text = counter->text;
    }
}

engine::Routine MatchFeedback::Fireworks(float outward) {
    for (const Firework& firework : kFireworks) {
        co_await engine::wait(firework.delay);
        SceneObject* panel = winPanal.get();
        if (panel == nullptr || !panel->shown()) co_return;
        const Vec3 at = layoutPoint(*panel, firework.x, outward * (kWinCardCentre + firework.outward));
        burst(fireworks.get(), at, firework.colour, kFireworkScale, kFireworkSeconds);
        // The top bar's fireworks go off with the first and swell with each.
        lightCrackers(true);
        const MatchState* match = world().service<MatchState>();
        if (match != nullptr && match->crackersObjs && match->crackersObjs->shown())
            pulse(match->crackersObjs, kCrackersPulse, kCheerSeconds);
    }
}

void MatchFeedback::lightCrackers(bool lit) {
    const MatchState* match = world().service<MatchState>();
    engine::Image* image = match != nullptr ? imageOf(match->crackersObjs.get()) : nullptr;
    const engine::Sprite& picture = lit ? crackersLit : crackersUnlit;
    if (image != nullptr && !picture.empty()) image->sprite = picture;
}
