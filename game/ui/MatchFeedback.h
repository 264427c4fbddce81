// What a player sees of a goal and of the end of a match, beyond the rules:
// a burst where the goal happened, the points flying to the counter, the
// counter pulsing; at the end the field dimming, the win screen's cards
// sliding in, fireworks over the winner's card, the top bar's unlit
// fireworks going off with them, and the winner's card cheering. It also clears what the match's cancelled tweens left
// half faded (lane highlights, points labels), so nothing stays frozen behind the win screen.
//
// A scene object carries it; it hears the world's GameEvents (subscribed in
// onCreate, held weakly) and changes only the pictures and labels it is
// given. All motion is tweens and routines in game time, so a headless run
// stays deterministic. The win screen's entrance starts from the homes its
// parts have at onStart, so it may be replayed any number of times.
//
// The scene turns side 2's counter, points label and win card half a turn,
// for a second player facing the first. Each frame (onUpdate) it checks the
// match's mode: against the computer the one player holds the phone from
// side 1's end, so those parts are turned upright (the card's parts half a
// turn about the card's centre, their homes with them); in a local match they
// are turned back. Online they face this device's player: upright on side
// 1's device, as the scene has them on side 2's, whose view is turned.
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

class MatchFeedback : public engine::Behaviour {
public:
    // From the scene.
    engine::TemplateRef burstPrefab;  // a picture, scaled up and faded out
    engine::ObjectRef burstHolder;    // the goal bursts' parent, on the field
    engine::ObjectRef winPanal;       // its first child is the dimming backdrop
    engine::ObjectRef fireworks;      // the fireworks' parent, the win panel's last child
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

    void faceSide2();
    void hear(const GameEvent& event);
    void showGoal(const GameEvent& event);
    // A copy of burstPrefab under `holder`, growing and fading, then gone.
    void burst(engine::SceneObject* holder, const engine::Vec3& worldPosition, const engine::Color& colour,
               float toScale, double seconds);
    void flyPoints(const engine::ObjectRef& dropLabel, const engine::Vec3& from, const engine::ObjectRef& counter);
    void pulse(const engine::ObjectRef& part, float by, double seconds);
    void clearFrozenFeedback();
    void lightCrackers(bool lit);
    void enterWinScreen();
    void cheer(bool player2Won);
    void showPointsLeft(bool shown);
    engine::Routine Cheer(const char* name, float by, float outward);
    engine::Routine Fireworks(float outward);

    std::vector<Home> winParts_;
    // Whether side 2's parts are upright now; the scene has them turned.
    bool side2Upright_ = false;
};
