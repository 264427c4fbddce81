// The effects' channels: a few effects sound at once, and when every channel
// is busy the more important request wins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/AudioOutput.h"

namespace {

using engine::RecordingAudioOutput;

// The cases rest on the order of these priorities: a pop gives way to a goal, and a goal to the
// match's end.
constexpr int kPop = 1;
constexpr int kGoal = 4;
constexpr int kEnd = 5;

// One step of a case: play `clip` at `priority`, or with an empty clip end
// the effect on channel `priority` as its clip running out would.
struct Step {
    std::string clip;
    int priority;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // A free channel is an empty string.
    std::vector<std::string> channels;  // what each channel plays after
};

// Starts from a fresh output, so no case inherits busy channels. play() takes the clip set last,
// which is why setClip() comes before it.
std::vector<std::string> run(const std::vector<Step>& steps) {
    RecordingAudioOutput audio;
    for (const Step& step : steps) {
        if (step.clip.empty()) {
            // Here the field holds a channel's index, not a priority.
            audio.finish(step.priority);
            continue;
        }
        audio.setClip({step.clip});
        audio.play(step.priority);
    }
    return audio.channels();
}

// In the third case the goal and three pops fill channels 0 to 3. The fourth pop then cuts the
// first on channel 1 and the fifth cuts the second on channel 2, leaving goal, pop4, pop5, pop3.
// Equal priority is thus enough to cut, and age picks which one goes. In the last case the goal
// takes the freed channel 2, although pop1 is the oldest.
TEST(EffectChannels, BusyChannelsGoToTheMostImportantRequests) {
    const std::vector<Case> cases{
        {"effects sound side by side", {{"pop1", kPop}, {"goal", kGoal}}, {"pop1", "goal", "", ""}},
        {"a goal while pops fill every channel cuts the oldest pop",
         {{"pop1", kPop}, {"pop2", kPop}, {"pop3", kPop}, {"pop4", kPop}, {"goal", kGoal}},
         {"goal", "pop2", "pop3", "pop4"}},
        {"pops after a goal cut each other, never the goal",
         {{"goal", kGoal}, {"pop1", kPop}, {"pop2", kPop}, {"pop3", kPop}, {"pop4", kPop}, {"pop5", kPop}},
         {"goal", "pop4", "pop5", "pop3"}},
        {"a pop is dropped when every channel plays a goal",
         {{"goal1", kGoal}, {"goal2", kGoal}, {"goal3", kGoal}, {"goal4", kGoal}, {"pop", kPop}},
         {"goal1", "goal2", "goal3", "goal4"}},
        {"the match's end cuts the oldest of the goals",
         {{"goal1", kGoal}, {"goal2", kGoal}, {"goal3", kGoal}, {"goal4", kGoal}, {"end", kEnd}},
         {"end", "goal2", "goal3", "goal4"}},
        {"a finished channel is taken before anything is cut",
         {{"pop1", kPop}, {"pop2", kPop}, {"pop3", kPop}, {"pop4", kPop}, {"", 2}, {"goal", kGoal}},
         {"pop1", "pop2", "goal", "pop4"}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.steps), c.channels) << c.name;
}

TEST(EffectChannels, TheSwitchSilencesEveryChannelAndStopFreesThem) {
    RecordingAudioOutput audio;
    for (const char* clip : {"pop", "goal"}) {
        audio.setClip({clip});
        audio.play(kGoal);
    }
    audio.setEnabled(false);
    EXPECT_FALSE(audio.isPlaying());
    // Even the highest priority gets no channel while the switch is off, but the request is still
    // recorded, with kNone as its channel.
    audio.play(kEnd);
    EXPECT_EQ(audio.channels(), std::vector<std::string>(4, ""));
    EXPECT_EQ(audio.requests().back().channel, engine::EffectChannels::kNone);
    audio.setEnabled(true);
    // No clip is set again, so this plays "goal" once more. That is the third entry expected
    // below, where the request made while off does not appear.
    audio.play(kPop);
    EXPECT_TRUE(audio.isPlaying());
    audio.stop();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_THAT(audio.played(), ::testing::ElementsAre("pop", "goal", "goal"));
}

}  // namespace
