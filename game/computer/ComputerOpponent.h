// The computer's side of a match against it. At Easy it shows the kind of
// its next sheep as a head in its holder and, after its wait, places that
// sheep already walking at a free spawn point of side 2 chosen at random;
// above Easy a seat plays side 2 by its queue, as a player would
// (ComputerSeat).
//
// The match controller owns one and drives it from its own routines, which
// keep their names and which the match's reset stops; the controller calls
// leaveSeat() at the reset. Every step takes the match's state and the
// component the match's events come from (the controller).
#pragma once

#include <memory>

#include "game/match/MatchState.h"

namespace engine {
class Component;
}

class ComputerSeat;

class ComputerOpponent {
public:
    // The Easy computer waits this long between two sheep.
    static constexpr double kWaitSeconds = 4.5;

    // What placing the next sheep came to.
    enum class Placement {
        notReady,    // no head was ready: nothing happens
        noFreeLane,  // every spawn point is occupied: the head stays
        noSheep,     // the head shows a kind side 2 has no sheep of
        placed,
    };

    ComputerOpponent();
    ComputerOpponent(const ComputerOpponent&) = delete;
    ComputerOpponent& operator=(const ComputerOpponent&) = delete;
    ~ComputerOpponent();

    // Easy: a new head of a kind drawn at random in the holder, and the
    // computer ready.
    void showNextHead(engine::Component& owner, MatchState& match);
    // Easy: the head's sheep at a free spawn point of side 2 (in lane order,
    // one drawn at random), walking; the head goes.
    Placement placeNextSheep(engine::Component& owner, MatchState& match);

    // Above Easy: a fresh seat for side 2, its strategy seeded by two draws
    // of the world's random source, so each match of a seeded run differs.
    void takeSeat(engine::Component& owner, MatchState& match);
    // The seat's turn in this frame, while it is seated.
    void playFrame(engine::Component& owner, MatchState& match);
    void leaveSeat();
    bool seated() const { return seat_ != nullptr; }

private:
    std::unique_ptr<ComputerSeat> seat_;
};
