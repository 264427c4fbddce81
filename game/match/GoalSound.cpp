/*
 * Compares the conceding side's number with the device's own; a local match has own side 0, which
 * neither side equals.
 */
#include "game/match/GoalSound.h"

#include "game/match/MatchOutcome.h"

SoundClip goalSoundFor(SelectStage mode, const MatchState::Side& conceding, int onlineSide) {
    // Told apart by address, so a copied side 1 entry would count as side 2.
    const int concedingSide = &conceding == &MatchState::kPlayer1Side ? 1 : 2;
    return concedingSide == MatchOutcome::ownSideOf(mode, onlineSide) ? SoundClip::goalConceded : SoundClip::goalScored;
}
