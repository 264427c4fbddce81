/*
 * Checks the audio output that makes no sound but keeps a record of what it was asked. A clip is
 * set first and then played; requests() lists play and stop requests together with the state of
 * the switch, while played() names just the clips that would have been heard. The second test
 * fills the record past its limit to see which entries stay.
 */
#include "engine/services/AudioOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::AudioClip;
using engine::RecordingAudioOutput;
using testing::ElementsAre;

namespace {

using Kind = RecordingAudioOutput::Request::Kind;

TEST(RecordingAudioOutput, RecordsRequestsWithTheSwitchAndListsWhatSounded) {
    RecordingAudioOutput audio;
    audio.play(0);  // no clip yet: nothing sounds
    EXPECT_FALSE(audio.isPlaying());

    audio.setClip(AudioClip{"click"});
    // From here the output counts as playing until a stop, or until it is disabled.
    audio.play(0);
    EXPECT_TRUE(audio.isPlaying());
    audio.setClip(AudioClip{"win"});
    audio.play(0);  // cuts the click
    EXPECT_TRUE(audio.isPlaying());

    audio.setEnabled(false);
    EXPECT_FALSE(audio.isPlaying()) << "disabling silences the output";
    audio.play(0);
    EXPECT_FALSE(audio.isPlaying());
    audio.stop();

    audio.setEnabled(true);
    EXPECT_FALSE(audio.isPlaying()) << "enabling does not resume";
    audio.play(0);
    audio.stop();
    EXPECT_FALSE(audio.isPlaying());

    EXPECT_THAT(audio.played(), ElementsAre("click", "win", "win"));
    const auto& requests = audio.requests();
    // Five plays and two stops make seven; setClip and setEnabled add no entry. The play without a
    // clip is request 0, so the play and stop made while disabled are 3 and 4, and the last stop
    // is 6.
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[3].kind, Kind::Play);
    EXPECT_FALSE(requests[3].enabled);
    EXPECT_EQ(requests[4].kind, Kind::Stop);
    EXPECT_FALSE(requests[4].enabled);
    EXPECT_EQ(requests[6].kind, Kind::Stop);
    EXPECT_TRUE(requests[6].enabled);

    audio.clearRecord();
    EXPECT_TRUE(audio.played().empty());
}

// A long headless run asks for sounds without end; the record keeps the
// newest ones only.
TEST(RecordingAudioOutput, KeepsABoundedRecordOfTheNewestRequests) {
    RecordingAudioOutput audio;
    // Three times the limit, so the oldest two thirds must drop out. With a limit of 100, 300
    // would be asked and effect200 to effect299 would remain.
    constexpr std::size_t kAsked = 3 * RecordingAudioOutput::kKeptRequests;
    for (std::size_t i = 0; i < kAsked; ++i) {
        audio.setClip(AudioClip{"effect" + std::to_string(i)});
        audio.play(0);
    }
    ASSERT_EQ(audio.requests().size(), RecordingAudioOutput::kKeptRequests);
    EXPECT_EQ(audio.requests().front().clip, "effect" + std::to_string(kAsked - RecordingAudioOutput::kKeptRequests));
    EXPECT_EQ(audio.requests().back().clip, "effect" + std::to_string(kAsked - 1));
    // Every play here had a clip and an enabled output, so both lists have the same length.
    EXPECT_EQ(audio.played().size(), RecordingAudioOutput::kKeptRequests);
}

}  // namespace
