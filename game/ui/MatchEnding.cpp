#include "game/ui/MatchEnding.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/match/MatchOutcome.h"
#include "game/match/MatchState.h"
#include "game/services/GameEvents.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
using engine::Vec3;

const engine::Color kWinWords{0.96f, 0.76f, 0.23f, 1.0f};
const engine::Color kLossWords{0.86f, 0.89f, 0.96f, 1.0f};

// The flock hops in turn, a few times, once the cards have slid in.
constexpr double kHopDelay = 0.5;
constexpr double kHopStagger = 0.09;
constexpr double kHopSeconds = 0.16;
constexpr float kHopHeight = 34.0f;  // layout units
constexpr int kHops = 5;

// Confetti: each piece falls from above its view's top edge to below its
// bottom one, swaying and spinning, the pieces' starts spread over a second
// and a half. Places and timings come from the piece's index alone, so no
// random draw is taken from the match.
constexpr float kConfettiTop = 1000.0f;      // layout units from the middle
constexpr float kConfettiBottom = -1000.0f;  // of the whole screen
constexpr float kConfettiSpread = 1000.0f;   // the width the pieces start over
constexpr double kConfettiStarts = 1.5;
constexpr double kConfettiFall = 2.4;
constexpr double kConfettiFallSpread = 0.8;
constexpr float kConfettiSway = 40.0f;
constexpr float kConfettiSpin = 540.0f;  // degrees over a fall
constexpr double kGoldenRatio = 0.6180339887498949;
constexpr std::size_t kConfettiColourCount = 5;
const engine::Color kConfettiColours[kConfettiColourCount] = {{0.96f, 0.76f, 0.23f, 1.0f},
                                                              {0.23f, 0.51f, 0.84f, 1.0f},
                                                              {0.88f, 0.32f, 0.29f, 1.0f},
                                                              {0.36f, 0.72f, 0.36f, 1.0f},
                                                              {1.0f, 1.0f, 1.0f, 1.0f}};

// A piece's share of 0..1 by the golden ratio: spread evenly, never in rows.
double spread(std::size_t index, double offset) {
    const double v = offset + kGoldenRatio * static_cast<double>(index);
    return v - std::floor(v);
}

void setShown(const ObjectRef& object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace

void MatchEnding::registerType(engine::TypeRegistry& registry) {
    registry.add<MatchEnding>("MatchEnding")
        .field("headlines", &MatchEnding::headlines)
        .field("confetti", &MatchEnding::confetti);
}

void MatchEnding::onCreate() {
    const engine::ComponentRef<MatchEnding> self(this);
    world().services().get<GameEvents>().subscribe(*this, [self](const GameEvent& event) {
        if (self) self->hear(event);
    });
}

void MatchEnding::onStart() {
    for (const ObjectRef& headline : headlines) {
        if (!headline) continue;
        for (SceneObject* sheep : headline->children()) homes_.push_back({sheep->ref(), sheep->localPosition()});
    }
    putAway();
}

void MatchEnding::hear(const GameEvent& event) {
    switch (event.kind) {
        case GameEvent::Kind::matchDecided:
            if (const MatchState* match = world().service<MatchState>()) {
                showEnding(MatchOutcome::of(match->selectstage, event.player2Lost, world().screen()));
            }
            break;
        case GameEvent::Kind::matchOver:
        case GameEvent::Kind::fieldReset:
            putAway();
            break;
        case GameEvent::Kind::goal:
        case GameEvent::Kind::headShown:
        case GameEvent::Kind::onlinePhase:
        case GameEvent::Kind::onlineStart:
        case GameEvent::Kind::onlineEmoji:
        case GameEvent::Kind::onlineQuiet:
            break;
    }
}

void MatchEnding::showEnding(const MatchOutcome& outcome) {
    for (std::size_t i = 0; i < headlines.size(); ++i) {
        const int side = static_cast<int>(i) + 1;
        SceneObject* headline = headlines[i].get();
        if (headline == nullptr) continue;
        headline->setActive(outcome.headlineShown(side));
        if (auto* words = headline->getComponent<engine::Text>()) {
            words->text = outcome.headline(side);
            words->color = words->text == MatchOutcome::kYouWin ? kWinWords : kLossWords;
        }
        const bool cheers = outcome.celebrates() && outcome.sideWon(side);
        for (SceneObject* sheep : headline->children()) sheep->setActive(cheers);
        if (cheers) cheer(headlines[i]);
    }
    if (outcome.celebrates()) dropConfetti(outcome);
}

// Everything back in its place and out of sight; tweens of a part that is
// put away would only move it again.
void MatchEnding::putAway() {
    for (const Home& home : homes_) {
        if (SceneObject* sheep = home.part.get()) {
            world().tweens().cancel(home.part);
            sheep->setLocalPosition(home.position);
        }
    }
    for (const ObjectRef& headline : headlines) setShown(headline, false);
    if (SceneObject* holder = confetti.get()) {
        world().tweens().cancel(confetti);
        for (SceneObject* piece : holder->children()) {
            world().tweens().cancel(piece->ref());
            piece->setActive(false);
        }
        holder->setActive(false);
    }
}

void MatchEnding::cheer(const ObjectRef& headline) {
    std::size_t place = 0;
    for (const Home& home : homes_) {
        if (!home.part || home.part->parent() != headline.get()) continue;
        const ObjectRef sheep = home.part;
        const Vec3 at = home.position;
        const engine::ComponentRef<MatchEnding> self(this);
        // A value tween as the wait: it belongs to the sheep, so putting the
        // sheep away cancels it too.
        world()
            .tweens()
            .value(sheep, 0.0f, 1.0f, kHopDelay + kHopStagger * static_cast<double>(place++))
            .onComplete([self, sheep, at] {
                if (self) self->hop(sheep, at, kHops);
            });
    }
}

void MatchEnding::hop(const ObjectRef& sheep, const Vec3& home, int hopsLeft) {
    if (!sheep || hopsLeft == 0) return;
    const engine::ComponentRef<MatchEnding> self(this);
    engine::TweenManager& tweens = world().tweens();
    tweens.moveLocal(sheep, home + Vec3(0.0f, kHopHeight, 0.0f), kHopSeconds)
        .ease(engine::Ease::OutQuad)
        .onComplete([self, sheep, home, hopsLeft] {
            if (!self || !sheep) return;
            self->world()
                .tweens()
                .moveLocal(sheep, home, kHopSeconds)
                .ease(engine::Ease::InQuad)
                .onComplete([self, sheep, home, hopsLeft] {
                    if (self) self->hop(sheep, home, hopsLeft - 1);
                });
        });
}

// Over the whole screen for the one player at the device; in a local match
// over the winner's half only, falling towards the winner's end of the phone.
void MatchEnding::dropConfetti(const MatchOutcome& outcome) {
    SceneObject* holder = confetti.get();
    if (holder == nullptr) return;
    const bool local = outcome.mode == SelectStage::local;
    // Side 2's reader sees the canvas from its other end: the scene's turned
    // parts, or side 2's online device's turned view.
    const int reader = local ? (outcome.sideWon(2) ? 2 : 1) : outcome.ownSide;
    holder->setLocalRotation(engine::quatFromEulerDegrees(Vec3(0.0f, 0.0f, reader == 2 ? 180.0f : 0.0f)));
    holder->setActive(true);
    const float top = local ? 0.0f : kConfettiTop;
    const std::vector<SceneObject*> pieces = holder->children();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SceneObject* piece = pieces[i];
        const ObjectRef ref = piece->ref();
        const float x = kConfettiSpread * (static_cast<float>(spread(i, 0.0)) - 0.5f);
        const float sway = kConfettiSway * (i % 2 == 0 ? 1.0f : -1.0f);
        const double fall = kConfettiFall + kConfettiFallSpread * spread(i, 0.5);
        if (auto* image = piece->getComponent<engine::Image>())
            image->color = kConfettiColours[i % kConfettiColourCount];
        piece->setLocalPosition(Vec3(x, top + 60.0f, 0.0f));
        piece->setActive(false);
        const auto place = [ref, x, top, sway](float t) {
            SceneObject* p = ref.get();
            if (p == nullptr) return;
            p->setActive(true);
            const float y = top + (kConfettiBottom - top) * t;
            const float swayNow = sway * std::sin(2.0f * std::numbers::pi_v<float> * 1.5f * t);
            p->setLocalPosition(Vec3(x + swayNow, y, 0.0f));
            p->setLocalRotation(engine::quatFromEulerDegrees(Vec3(0.0f, 0.0f, kConfettiSpin * t + x)));
        };
        // The wait is the holder's: a hidden piece's own tweens would not run.
        world().tweens().value(confetti, 0.0f, 1.0f, kConfettiStarts * spread(i, 0.25)).onComplete([ref, place, fall] {
            if (!ref) return;
            place(0.0f);
            ref->world().tweens().value(ref, 0.0f, 1.0f, fall).onUpdate(place).onComplete([ref] {
                if (ref) ref->setActive(false);
            });
        });
    }
}
