// The end of a match as the people at this device see it: who is "you",
// what the win screen's headlines say, and whether the ending celebrates.
//
// Against the computer the player is side 1; online this device's side is
// the one it plays (side 2's device has its view turned half a turn); in a
// local match each end of the phone has its own player, so both are "you".
// A value, made when the match is decided and read at once.
#pragma once

#include "game/match/SelectStage.h"

namespace engine {
struct Screen;
}

struct MatchOutcome {
    SelectStage mode = SelectStage::computer;
    bool player2Lost = false;
    // The side (1 or 2) whose player holds this device; 0 in a local match.
    int ownSide = 1;

    static constexpr const char* kYouWin = "You win!";
    static constexpr const char* kYouLose = "You lose";

    // The side whose player holds this device: side 1 against the computer,
    // the side it plays online (onlineSide, as OnlineLink::localSide gives
    // it), and 0 in a local match, where both players do.
    static int ownSideOf(SelectStage mode, int onlineSide);
    // Online, side 2's device is the one whose view is turned half a turn.
    static MatchOutcome of(SelectStage mode, bool player2Lost, const engine::Screen& screen);

    bool sideWon(int side) const;
    // Fanfare, confetti and a cheering flock: a local match always has a
    // winner at the device; otherwise only when its own player won. A loss
    // ends on the "aw" instead.
    bool celebrates() const;
    // Whether the headline over side `side`'s card shows: the winner's card
    // carries the one headline, except in a local match, where each card
    // says its own player's result.
    bool headlineShown(int side) const;
    // What that headline says, to the player reading it.
    const char* headline(int side) const;
};
