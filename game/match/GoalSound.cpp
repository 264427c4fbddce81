#include "game/match/GoalSound.h"

SoundClip goalSoundFor(SelectStage mode, const MatchState::Side& conceding, int onlineSide) {
    const bool side1Conceded = &conceding == &MatchState::kPlayer1Side;
    bool ownSideConceded = false;
    if (mode == SelectStage::computer) ownSideConceded = side1Conceded;
    if (mode == SelectStage::online) ownSideConceded = side1Conceded == (onlineSide == 1);
    return ownSideConceded ? SoundClip::goalConceded : SoundClip::goalScored;
}
