// One side's queue of sheep kinds: three slots of heads, the front one ready
// to go and drawn largest (the scene scales the slots), and the refill ring that runs after each launch. While the ring
// runs the side's next kind follows its ready head; when it ends the side is
// ready again and the sheep waiting in its selected lane goes.
//
// A queue is a light view made on demand by the match controller, over the
// controller's state: `owner` is the controller as a component (its world,
// the sender of its events, and the weak reference its deferred steps check
// first), `match` its state and `launcher` its launching. A copy of the view
// is what the queue's tweens keep, so a tween that ends after the controller
// is gone does nothing.
#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "game/match/MatchState.h"

class SheepLauncher;

class SheepQueue {
public:
    SheepQueue(engine::Component& owner, MatchState& match, SheepLauncher& launcher, const MatchState::Side& side);

    // A head of a random kind in every slot, the front one ready.
    void build();
    // Takes out, at once, the heads an earlier match left in the slots.
    void clearHeads();
    // The side's next kind is the ready head's; a waiting sheep of another
    // kind in the selected lane is made again.
    void followFrontHead();
    // Runs the refill ring `ring` from full to empty.
    void startRefill(const engine::ObjectRef& ring);
    // After a launch: the heads slide forward and the refill starts (not
    // once the match is over).
    void slideAndRefill();
    // The refill ring full and its ready mark shown, as at a match's start.
    void restoreRefill();

private:
    void slide();
    engine::SceneObject* makeHead(engine::SceneObject* slot, std::size_t index);
    void launchFirstWaiting();
    bool alive() const { return static_cast<bool>(owner_); }

    engine::ComponentRef<engine::Component> owner_;
    // Parts of the owner: valid while owner_ is.
    MatchState* match_;
    SheepLauncher* launcher_;
    const MatchState::Side* side_;
};
