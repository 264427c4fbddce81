// The win screen's words and its celebration: "You win!" or "You lose" in
// large letters over a card (MatchOutcome says which cards and which words),
// and for an ending that celebrates, a flock of the winner's sheep hopping
// beside the winner's headline and confetti falling over the winner's view.
//
// A scene object carries it; it hears the world's GameEvents (subscribed in
// onCreate, held weakly): matchDecided sets the ending off, matchOver (a new
// ending coming, or an online match ending off the field, which decides
// nothing) and fieldReset put it all away. Its motion is tweens in game
// time, on its own parts only, so a headless run stays deterministic and no
// rule reads anything it moves. Homes are taken at onStart.
//
// The headlines are children of the win panel, so the panel's entrance and
// its turning of the far side's parts (MatchFeedback) carry them, and each
// headline's flock with it.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

struct GameEvent;
struct MatchOutcome;

class MatchEnding : public engine::Behaviour {
public:
    // From the scene: side 1's and side 2's headline, each a label whose
    // children are its side's cheering flock ...
    std::vector<engine::ObjectRef> headlines;
    // ... and the confetti's holder, whose children are the pieces.
    engine::ObjectRef confetti;

    void onCreate() override;
    void onStart() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    struct Home {
        engine::ObjectRef part;
        engine::Vec3 position;
    };

    void hear(const GameEvent& event);
    void showEnding(const MatchOutcome& outcome);
    void putAway();
    void cheer(const engine::ObjectRef& headline);
    void hop(const engine::ObjectRef& sheep, const engine::Vec3& home, int hopsLeft);
    void dropConfetti(const MatchOutcome& outcome);

    std::vector<Home> homes_;
};
