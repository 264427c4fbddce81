/*
 * Answers a refused tap with a badge on the lane, a pulse of the queue's refill ring and a sound.
 * The answer method finds the lane's place in its side's list, uses that index to pick the badge,
 * and starts the two animations. Both run as world tweens whose callbacks hold object references
 * and check them on each call, since the scene objects may go before the tween ends. The badge's
 * look is computed afresh from its elapsed time, so restarting it needs no saved state.
 */
#include "game/lanes/TapFeedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/match/MatchObjects.h"
#include "game/services/AdioManager.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
namespace part = scene_parts;
using namespace match_objects;

// The badge's life: it pops in, shakes while the pop settles, holds, fades.
constexpr double kMarkSeconds = 0.9;
constexpr double kPopSeconds = 0.12;
constexpr float kPopGrowth = 0.35f;
constexpr double kShakeSeconds = 0.3;
constexpr double kShakePeriod = 0.075;
constexpr float kShakeReach = 12.0f;
constexpr double kFadeFrom = 0.6;
// The queue's refill ring swells and settles once.
constexpr double kPulseSeconds = 0.3;
constexpr float kPulseGrowth = 0.2f;

void setAlpha(SceneObject* object, float alpha) {
    if (engine::Image* image = imageOf(object)) image->color.a = alpha;
}

// A missing ring or image reads as 1, so the badge then shows a full ring.
float ringFill(const ObjectRef& ring) {
    const engine::Image* image = imageOf(ring.get());
    return image != nullptr ? image->fillAmount : 1.0f;
}

// The badge at `t` seconds into its life.
void poseMark(SceneObject& mark, double t, float fill) {
    SceneObject* badge = childOf(&mark, part::kTapMarkBadge);
    if (badge == nullptr) return;
    // Falls from 1 to 0 over the pop: the scale is 1.35 at 0 s, 1.175 at 0.06 s and 1 from 0.12 s
    // on.
    const double pop = std::max(0.0, 1.0 - t / kPopSeconds);
    badge->setLocalScale(
        engine::Vec3(1.0f + kPopGrowth * static_cast<float>(pop), 1.0f + kPopGrowth * static_cast<float>(pop), 1.0f));
    const double settle = std::max(0.0, 1.0 - t / kShakeSeconds);
    // Starts at the centre and makes four full swings in 0.3 s, each smaller than the last; the
    // clamped settle factor then holds the badge still.
    const double shake = std::sin(2.0 * std::numbers::pi * t / kShakePeriod) * settle;
    badge->setLocalPosition(engine::Vec3(kShakeReach * static_cast<float>(shake), 0.0f, 0.0f));
    // Opaque up to 0.6 s, then linear to clear at 0.9 s: at 0.75 s the alpha is 0.5.
    const double fade = t <= kFadeFrom ? 1.0 : std::max(0.0, 1.0 - (t - kFadeFrom) / (kMarkSeconds - kFadeFrom));
    SceneObject* ring = childOf(badge, part::kTapMarkRing);
    setAlpha(badge, static_cast<float>(fade));
    setAlpha(ring, static_cast<float>(fade));
    if (engine::Image* image = imageOf(ring)) image->fillAmount = fill;
}

// Sides are told apart by address, so callers must pass the MatchState constants themselves; a
// copy of player 2's side would count as side 1.
std::size_t sideIndex(const MatchState::Side& side) {
    return &side == &MatchState::kPlayer2Side ? 1 : 0;
}

}  // namespace

void TapFeedback::registerType(engine::TypeRegistry& registry) {
    registry.add<TapFeedback>("TapFeedback")
        .field("side1Marks", &TapFeedback::side1Marks)
        .field("side2Marks", &TapFeedback::side2Marks);
}

void TapFeedback::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::takeOver);
}

// Null when the list has no entry for the lane or its badge is gone; the caller then skips the
// badge.
SceneObject* TapFeedback::markOf(const MatchState::Side& side, std::size_t index) const {
    const std::vector<ObjectRef>& marks = sideIndex(side) == 0 ? side1Marks : side2Marks;
    return index < marks.size() ? marks[index].get() : nullptr;
}

void TapFeedback::answer(const MatchState::Side& side, const ObjectRef& lane, Refusal why) {
    const MatchState* match = world().service<MatchState>();
    if (match == nullptr || !lane) return;
    const std::vector<ObjectRef>& lanes = match->*side.lanes;
    // The badge lists run parallel to the side's lanes, so this position also selects the badge. A
    // lane that is not in the list gets no answer, not even the sound.
    const auto at = std::find(lanes.begin(), lanes.end(), lane);
    if (at == lanes.end()) return;
    const ObjectRef ring = childOf(slotAt(match->*side.queue, part::kFrontSlot), part::kFrontRefill);
    if (SceneObject* mark = markOf(side, static_cast<std::size_t>(at - lanes.begin()))) showMark(*mark, ring);
    // An occupied spawn point has nothing to do with the queue, so the ring pulses only for the
    // other refusals.
    if (why != Refusal::occupied) pulseRing(side, ring);
    if (AdioManager* audio = match->adioManager.get()) audio->SetAudioClip(SoundClip::refused);
}

// A repeated tap starts the badge's life again rather than stacking a second.
void TapFeedback::showMark(SceneObject& mark, const ObjectRef& ring) {
    const ObjectRef ref = mark;
    // The old tween must go first, or its completion would hide the badge partway through its new
    // life.
    world().tweens().cancel(ref);
    mark.setActive(true);
    // Posed before the tween's first update, so the badge does not appear with the faded look its
    // last run left.
    poseMark(mark, 0.0, ringFill(ring));
    // The value ends at the duration's own number, so poseMark can take it as seconds.
    world()
        .tweens()
        .value(ref, 0.0f, static_cast<float>(kMarkSeconds), kMarkSeconds)
        .onUpdate([ref, ring](float t) {
            // The fill is read again on each update, so the badge's ring follows the refill while
            // it shows.
            if (SceneObject* shown = ref.get()) poseMark(*shown, t, ringFill(ring));
        })
        .onComplete([ref] {
            if (SceneObject* shown = ref.get()) shown->setActive(false);
        });
}

// Owned by this object, never by the ring: the ring's own tween is the
// refill, which must not be cancelled with it.
void TapFeedback::pulseRing(const MatchState::Side& side, const ObjectRef& ring) {
    if (!ring) return;
    // One tween id is kept per side, so a new pulse replaces that side's earlier one and leaves
    // the other side's running.
    engine::TweenId& running = pulses_[sideIndex(side)];
    world().tweens().cancel(running);
    running = world()
                  .tweens()
                  .value(object(), 0.0f, 1.0f, kPulseSeconds)
                  .onUpdate([ring](float v) {
                      // Half a sine wave: scale 1 at both ends and 1.2 midway.
                      const float scale = 1.0f + kPulseGrowth * std::sin(std::numbers::pi_v<float> * v);
                      if (SceneObject* shown = ring.get()) shown->setLocalScale(engine::Vec3(scale, scale, 1.0f));
                  })
                  .onComplete([ring] {
                      if (SceneObject* shown = ring.get()) shown->setLocalScale(engine::Vec3(1.0f));
                  });
}
