// Who hears which goal sound: the side this device plays hears its points
// won as scored and its points lost as conceded.
#include "game/match/GoalSound.h"

#include <gtest/gtest.h>

namespace {

TEST(GoalSound, EachDeviceHearsItsOwnSidesPoints) {
    struct Case {
        SelectStage mode;
        const MatchState::Side* conceding;
        int onlineSide;
        SoundClip heard;
    };
    const MatchState::Side* side1 = &MatchState::kPlayer1Side;
    const MatchState::Side* side2 = &MatchState::kPlayer2Side;
    const Case cases[] = {
        // Against the computer the player is side 1.
        {SelectStage::computer, side1, 0, SoundClip::goalConceded},
        {SelectStage::computer, side2, 0, SoundClip::goalScored},
        // Two players at one device: every goal is a point won by one of them.
        {SelectStage::local, side1, 0, SoundClip::goalScored},
        {SelectStage::local, side2, 0, SoundClip::goalScored},
        {SelectStage::online, side1, 1, SoundClip::goalConceded},
        {SelectStage::online, side2, 1, SoundClip::goalScored},
        {SelectStage::online, side1, 2, SoundClip::goalScored},
        {SelectStage::online, side2, 2, SoundClip::goalConceded},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(goalSoundFor(c.mode, *c.conceding, c.onlineSide), c.heard)
            << "mode " << static_cast<int>(c.mode) << ", side " << c.conceding->name << " conceding, online side "
            << c.onlineSide;
    }
}

}  // namespace
