/*
 * Fills the two tables through which shared match code reaches either side's fields. A table holds
 * pointers to members, not values, so code such as SheepQueue applies it to a MatchState, as in
 * match.*side.kind, and runs the same steps for both sides. The tables are constant and keep no
 * match progress; that lives in the MatchState they are applied to. Callers get a table directly
 * or by player name, and compare sides by address, so they should pass references or pointers and
 * not copies.
 */
#include "game/match/MatchState.h"

#include "game/SceneParts.h"

namespace {

// Side 2's waiting sheep stands 20 units below its spawn point.
constexpr float kPlayer2WaitingShift = -20.0f;
// Side 1's waiting sheep has no shift of its own, so its total is 0 - 60 = -60.
constexpr float kPlayer1LaunchShift = -60.0f;
// Side 2's launch makes up for its waiting sheep's shift too.
constexpr float kPlayer2LaunchShift = 67.0f;
// Logged by SheepQueue when side 2's refill ring ends, after the queue is marked ready and before
// the waiting sheep is launched.
constexpr const char* kPlayer2RefillDone = "loadmove";

}  // namespace

// The entries are positional and must follow the declaration order of Side. Many neighbours share
// a type, such as heads and downHeads or the three bool flags, so swapping two of them still
// compiles and quietly ties the side to the wrong field. The destroy zone is crossed on purpose:
// side 1's sheep walk towards player2Destroy.
const MatchState::Side MatchState::kPlayer1Side{scene_parts::kPlayer1,
                                                &MatchState::loadSpawnObjPosList,
                                                &MatchState::p1_SheepHead,
                                                &MatchState::p1_SheepDownHead,
                                                &MatchState::p1_SheepList,
                                                &MatchState::p1_sheepLines,
                                                &MatchState::ClickedLineObjectRef,
                                                &MatchState::IsAnimStart,
                                                &MatchState::Isplayer1PreLoadingisComplete,
                                                &MatchState::p1_LanesLocked,
                                                &MatchState::nextLoaddedIndex,
                                                &MatchState::Player1scorevalue,
                                                &MatchState::Player1ScoreValueText,
                                                &MatchState::Player1AnimScoreText,
                                                &MatchState::player2Destroy,
                                                false,
                                                0.0f,
                                                kPlayer1LaunchShift,
                                                true,
                                                false,
                                                nullptr,
                                                false};

// The same columns over side 2's fields, with player1Destroy as the far zone. Its two shifts add
// up to -20 + 67 = 47, so changing the waiting shift alone also moves where a launched sheep ends
// up.
const MatchState::Side MatchState::kPlayer2Side{scene_parts::kPlayer2,
                                                &MatchState::p2_LoadSpawnObjList,
                                                &MatchState::p2_SheepHead,
                                                &MatchState::p2_SheepDownHead,
                                                &MatchState::p2_SheepList,
                                                &MatchState::p2_sheepLines,
                                                &MatchState::p2_ClickedLineObjectRef,
                                                &MatchState::P2_IsAnimStart,
                                                &MatchState::Isplayer2PreLoadingisComplete,
                                                &MatchState::p2_LanesLocked,
                                                &MatchState::p2_NextLoaddedIndex,
                                                &MatchState::Player2scorevalue,
                                                &MatchState::Player2ScoreValueText,
                                                &MatchState::Player2AnimScoreText,
                                                &MatchState::player1Destroy,
                                                true,
                                                kPlayer2WaitingShift,
                                                kPlayer2LaunchShift,
                                                false,
                                                true,
                                                kPlayer2RefillDone,
                                                true};

// An empty or misspelled name also lands on side 2 without any sign of it; sideNamed is the one
// that can tell.
const MatchState::Side& MatchState::sideOf(const std::string& playerName) {
    return playerName == kPlayer1Side.name ? kPlayer1Side : kPlayer2Side;
}

// Points at the shared tables themselves, so the result can be compared by address and is never to
// be deleted.
const MatchState::Side* MatchState::sideNamed(const std::string& playerName) {
    if (playerName == kPlayer1Side.name) return &kPlayer1Side;
    if (playerName == kPlayer2Side.name) return &kPlayer2Side;
    return nullptr;
}
