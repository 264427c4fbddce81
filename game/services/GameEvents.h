// News that travels up the game's layers: the match controller tells the
// screens controller that a match is over, decided or reset, and a sheep
// tells the match controller of a goal, without either knowing the class
// above it. One queue per world (owned by its services).
//
// Delivery is immediate and ordered: post() hands the event to every live
// listener, in the order they subscribed, before it returns, so whoever posts
// sees the listeners' work done (the win screen is open once GameOver()
// returns, as the game's frame output requires). An event posted while one
// is being delivered waits until that one has reached every listener, so
// listeners always see events in the order they were posted.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

struct GameEvent {
    enum class Kind {
        matchOver,     // the win screen opens
        matchDecided,  // after matchOver: who lost, for the results and counts
        fieldReset,    // the match's field was cleared
        goal,          // a sheep scored against a side
        headShown,     // a queue head (or the computer's) shows a kind: the screens mark it
        // The online match (game/online/OnlineController.h):
        onlinePhase,  // its phase changed (connecting, waiting with a code, over)
        onlineStart,  // its first frame runs now: open the field for `side`
        onlineEmoji,  // the other player sent emoji `emoji`
        onlineQuiet,  // the other device fell quiet (`text` to show) or spoke again (`text` empty)
    };
    Kind kind = Kind::matchOver;
    // Who posted it (the match controller, a sheep); none once it is gone.
    engine::ComponentRef<engine::Component> sender;
    // matchDecided: side 2 lost (else side 1).
    bool player2Lost = false;
    // goal: the side's score bar moves from barFrom to barTo, and its drop
    // label shows the points taken.
    engine::ObjectRef scoreBar;
    float barFrom = 0.0f;
    float barTo = 0.0f;
    engine::ObjectRef dropLabel;
    int points = 0;
    // headShown: the head, the kind its picture stands for, and the size in
    // layout units its holder gives it.
    engine::ObjectRef head;
    int headKind = -1;
    float headBase = 0.0f;
    // onlineStart: this device's side (1 or 2).
    int side = 0;
    // onlineEmoji: which reaction.
    int emoji = -1;
    // onlineQuiet: the waiting text, or empty.
    std::string text;

    static GameEvent of(Kind kind, engine::Component& sender) {
        GameEvent event;
        event.kind = kind;
        event.sender = &sender;
        return event;
    }
};

class GameEvents {
public:
    using Handler = std::function<void(const GameEvent&)>;

    // The listener is held weakly: once its object is gone it hears nothing.
    void subscribe(engine::Component& listener, Handler handler);
    void post(GameEvent event);

private:
    struct Listener {
        engine::ComponentRef<engine::Component> owner;
        Handler handler;
    };
    void deliver(const GameEvent& event);

    std::vector<Listener> listeners_;
    std::deque<GameEvent> pending_;
    bool delivering_ = false;
};
