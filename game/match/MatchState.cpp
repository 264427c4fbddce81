#include "game/match/MatchState.h"

namespace {

// Side 2's waiting sheep stands 20 units below its spawn point.
constexpr float kPlayer2WaitingShift = -20.0f;

}  // namespace

const MatchState::Side MatchState::kPlayer1Side{&MatchState::IsAnimStart,
                                                &MatchState::ClickedLineObjectRef,
                                                &MatchState::Isplayer1PreLoadingisComplete,
                                                &MatchState::p1_sheepLines,
                                                &MatchState::p1_SheepList,
                                                &MatchState::nextLoaddedIndex,
                                                0.0f};

const MatchState::Side MatchState::kPlayer2Side{&MatchState::P2_IsAnimStart,
                                                &MatchState::p2_ClickedLineObjectRef,
                                                &MatchState::Isplayer2PreLoadingisComplete,
                                                &MatchState::p2_sheepLines,
                                                &MatchState::p2_SheepList,
                                                &MatchState::p2_NextLoaddedIndex,
                                                kPlayer2WaitingShift};
