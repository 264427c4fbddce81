// Which goal sound a device plays: a point won by the side it plays sounds
// bright, a point lost sounds low. Against the computer the player is side
// 1; online each device plays its own side; in a local match both players
// share the device and every goal is a point one of them won, so each one
// sounds as scored.
#pragma once

#include "game/match/MatchState.h"
#include "game/services/AdioManager.h"

// `conceding` is the side whose counter drops; `onlineSide` is the side
// this device plays online (1 or 2; read only in an online match).
SoundClip goalSoundFor(SelectStage mode, const MatchState::Side& conceding, int onlineSide);
