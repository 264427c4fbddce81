// What a player sees of a goal and of the end of a match, beyond the rules:
// a burst where the goal happened, the points taken beside it in the
// conceding side's colour, the counter pulsing inside the screen; at the end
// the field dimming, the win screen's cards sliding in, the winner's card
// cheering and, for an ending that celebrates (MatchOutcome), fireworks over
// it with the top bar's unlit fireworks going off. It also clears what the
// match's cancelled tweens left half faded or moved (lane highlights, points
// labels, a counter's pulse), so nothing stays frozen behind the win screen.
//
// A scene object carries it; it hears the world's GameEvents (subscribed in
// onCreate, held weakly) and changes only the pictures and labels it is
// given. All motion is tweens and routines in game time, so a headless run
// stays deterministic. The win screen's entrance starts from the homes its
// parts have at onStart, so it may be replayed any number of times.
//
// The scene turns side 2's counter, points label and win parts half a turn,
// for a second player facing the first. Each frame (onUpdate) it checks the
// match's mode: where one player reads both sides (against the computer, or
// online) the far side's parts are turned to face them (the card's parts
// half a turn about the card's centre, their homes with them): side 2's, or
// on side 2's online device, whose view is turned, side 1's. A local match
// has them as the scene does.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"

namespace engine {
class SceneObject;
class TypeRegistry;
}  // namespace engine

struct GameEvent;
struct MatchOutcome;

class MatchFeedback : public engine::Behaviour {
public:
    // From the scene.
    engine::TemplateRef burstPrefab;  // a picture, scaled up and faded out
    engine::ObjectRef burstHolder;    // the goal bursts' parent, on the field
    engine::ObjectRef winPanal;       // its first child is the dimming backdrop
    engine::ObjectRef fireworks;      // the fireworks' parent, the win panel's last child
    engine::ObjectRef confetti;       // the ending's (MatchEnding): left where it stands
    std::vector<engine::ObjectRef> laneImages;
    // Side 1's and side 2's labels of the points left, each in a box shown on
    // the win screen of a local match only (which counts no wins).
    std::vector<engine::ObjectRef> pointsLeft;
    // The top bar's fireworks (the match's crackersObjs) before the win, and
    // going off with the win screen's own.
    engine::Sprite crackersUnlit;
    engine::Sprite crackersLit;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    struct Home {
        engine::ObjectRef part;
        engine::Vec3 position;
        engine::Vec3 scale;
    };

    void faceTheReader();
    void turnSide(int side);
    void hear(const GameEvent& event);
    void showGoal(const GameEvent& event);
    // A copy of burstPrefab under `holder`, growing and fading, then gone.
    void burst(engine::SceneObject* holder, const engine::Vec3& worldPosition, const engine::Color& colour,
               float toScale, double seconds);
    void showPoints(const engine::ObjectRef& dropLabel, const engine::Vec3& scoredAt, const engine::Color& colour);
    void pulse(const engine::ObjectRef& part, float by, double seconds);
    void keepInside(const engine::ObjectRef& part);
    void endPulse(const engine::ObjectRef& part);
    void clearFrozenFeedback();
    void lightCrackers(bool lit);
    void enterWinScreen();
    void cheer(const MatchOutcome& outcome);
    void showPointsLeft(bool shown);
    engine::Routine Cheer(const char* name, float by, float outward);
    engine::Routine Fireworks(float outward);

    std::vector<Home> winParts_;
    // The parts being pulsed, each with the shift (world units, in `position`)
    // that keeps it inside the canvas now.
    std::vector<Home> pulsing_;
    // The side whose parts are turned from the scene's way (0: none).
    int turnedSide_ = 0;
};
