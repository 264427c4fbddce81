/*
 * Derives every answer about a match's end from the mode, the losing side and the device's own
 * side, with sideWon as the shared test.
 */
#include "game/match/MatchOutcome.h"

#include "engine/core/Screen.h"

int MatchOutcome::ownSideOf(SelectStage mode, int onlineSide) {
    if (mode == SelectStage::local) return 0;
    return mode == SelectStage::online ? onlineSide : 1;
}

MatchOutcome MatchOutcome::of(SelectStage mode, bool player2Lost, const engine::Screen& screen) {
    return {mode, player2Lost, ownSideOf(mode, screen.halfTurn ? 2 : 1)};
}

bool MatchOutcome::sideWon(int side) const {
    // With player2Lost false, side 2 gives false == false and has won.
    return (side == 1) == player2Lost;
}

bool MatchOutcome::celebrates() const {
    // The mode is tested first because a local match's ownSide of 0 would pass through sideWon as
    // if it were side 2.
    return mode == SelectStage::local || sideWon(ownSide);
}

bool MatchOutcome::headlineShown(int side) const {
    return mode == SelectStage::local || sideWon(side);
}

const char* MatchOutcome::headline(int side) const {
    const bool readerWon = sideWon(mode == SelectStage::local ? side : ownSide);
    return readerWon ? kYouWin : kYouLose;
}
