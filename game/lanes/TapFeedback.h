// The answer to a person's tap that the match does not take: a small badge
// at the tapped lane's end that pops in, shakes and fades, its ring showing
// how far the side's refill has come, with the refill ring of the queue
// pulsing when the refill is the reason, and a soft knock distinct from the
// launch. Only what a tap shows: the match's rules never read any of it.
//
// It sits on a service object of the scene and provides itself to its world
// (world.service<TapFeedback>()). A lane calls answer() for a tap made on
// this device by the person who plays its side, at the moment of the tap;
// never for a computer's tap, nor for a tap that arrives from another device.
// The badges are scene objects that live as long as the field; the tweens
// it starts hold weak references, so they end quietly when the field goes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"
#include "engine/tween/TweenManager.h"
#include "game/match/MatchState.h"

namespace engine {
class TypeRegistry;
}

class TapFeedback : public engine::Behaviour {
public:
    // Why the match did not take the tap.
    enum class Refusal : std::uint8_t {
        locked,     // the side's lanes rest after a launch
        refilling,  // the queue's next sheep is not ready yet
        occupied,   // a sheep stands on the lane's spawn area
    };

    // From the scene: each side's badges, one a lane in the order of the
    // side's lanes.
    std::vector<engine::ObjectRef> side1Marks;
    std::vector<engine::ObjectRef> side2Marks;

    void onCreate() override;

    // Shows and sounds the refusal of a tap on `lane` of `side`. A lane that
    // is not one of the side's does nothing.
    void answer(const MatchState::Side& side, const engine::ObjectRef& lane, Refusal why);

    // The badge of the side's lane at `index`, or null.
    engine::SceneObject* markOf(const MatchState::Side& side, std::size_t index) const;

    static void registerType(engine::TypeRegistry& registry);

private:
    void showMark(engine::SceneObject& mark, const engine::ObjectRef& ring);
    void pulseRing(const MatchState::Side& side, const engine::ObjectRef& ring);

    // The queue ring's running pulse, a side each, so that a new one replaces it.
    std::array<engine::TweenId, 2> pulses_{};
};
