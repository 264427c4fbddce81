// A lane of one side: taps, waiting sheep, the lane highlight and the
// no-space message; a person's tap that the match does not take is answered
// through the world's TapFeedback.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/lanes/LaneState.h"
#include "game/match/MatchState.h"

namespace engine {
class TypeRegistry;
}

// Every lane provides itself to its world as the lane generator
// (world.service<LineController>(), and its waiting sheep as
// world.service<LaneState>()): the one created last is handed out. The
// generator entry points have the world's match controller make the sheep.
class LineController : public engine::Behaviour, public LaneState {
public:
    using ObjectRef = engine::ObjectRef;

    void onCreate() override;

    // Button handlers; the lane passes itself.
    void LineClick(const ObjectRef& lane);
    void P2_LineClick(const ObjectRef& lane);
    // A press on the lane while its button is not interactable.
    void LineRefused(const ObjectRef& lane);
    void P2_LineRefused(const ObjectRef& lane);
    // What a tap on this lane does to the match, for the side that made it;
    // the online match calls it at the frame the tap plays, lighting the lane
    // only where the tap was not lit already. Call it on the lane's own
    // controller (its routines run there).
    void PlayTap(const MatchState::Side& side, const ObjectRef& lane, bool highlight);
    // What a tap does under the match's rules, without what a person's tap
    // shows (the lane's light, the tutorial hand going): PlayTap ends here,
    // and a computer's seat plays its taps here. Same call rule as PlayTap.
    void ApplyTap(const MatchState::Side& side, const ObjectRef& lane) override;
    void GeneratePlayer1Sheep(const ObjectRef& lane);
    void GeneratePlayer2Sheep(const ObjectRef& lane);
    // By value: the routine outlives the caller's argument.
    engine::Routine NoSpaceTextAnim(ObjectRef lane);
    void CreateLineObjAnimation(const std::string& laneName, const ObjectRef& lane);

    static void registerType(engine::TypeRegistry& registry);
};
