// The sound output on SDL's dummy audio driver: effects sound side by side,
// the music loops on its own switch, the effects' switch mutes, and missing
// files or devices only warn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/sdl/SdlAudioOutput.h"
#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A mono 16-bit tone of the given length.
void writeWav(const fs::path& file, double seconds) {
    constexpr std::uint32_t kRate = 22050;
    // The cast drops a part sample: 0.05 s is 1102.5 samples, so 1102 are written, or 2204 bytes
    // of sound.
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    std::ofstream out(file, std::ios::binary);
    // Integers go out in the host's byte order, which matches WAV's little-endian fields on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 more header bytes and two bytes per sample,
    // 2240 for 1102 samples.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // The sign flips every 25 samples, so a full wave takes 50 and the tone is 22050 / 50 = 441
    // Hz. The cast keeps the bit pattern of -4000, which a signed 16-bit reader gets back.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 25) % 2 == 0 ? 4000 : -4000));
}

// Searching backwards from position 0 can match only at a line's very start, so the word later in
// a line does not count.
int warnings(const engine::CapturingLog& log) {
    int count = 0;
    for (const auto& line : log.lines()) count += line.rfind("warning:", 0) == 0 ? 1 : 0;
    return count;
}

// Polls until the effects fall silent or the limit passes. A false result has waited out the whole
// limit, so expecting false proves the sound lasted that long.
bool stopsWithin(const engine::SdlAudioOutput& audio, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (audio.isPlaying() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !audio.isPlaying();
}

class SdlAudioOutputTest : public ::testing::Test {
protected:
    SdlAudioOutputTest() {
        // Set before a test builds its output, which opens the device. The final 1 overwrites a
        // driver name that an earlier test left in the same process.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        writeWav(folder / "long.wav", 5.0);
        writeWav(folder / "click.wav", 0.05);
    }

    // Members are built in this order: the folder's path needs the temporary folder first, and
    // both must exist before the constructor body writes the clips.
    TempFolder temp;
    fs::path folder = temp.path();
    engine::CapturingLog log;
};

TEST_F(SdlAudioOutputTest, EffectsSoundSideBySideUntilTheyEndOrStop) {
    engine::SdlAudioOutput audio(folder, log);
    ASSERT_TRUE(audio.hasDevice());
    audio.setClip({"click"});
    audio.play(0);
    EXPECT_TRUE(stopsWithin(audio, std::chrono::milliseconds(2000))) << "a short clip ends by itself";
    audio.setClip({"long"});
    audio.play(0);
    audio.setClip({"click"});
    audio.play(0);
    EXPECT_TRUE(audio.isPlaying());
    // The click beside it did not cut the long tone.
    EXPECT_FALSE(stopsWithin(audio, std::chrono::milliseconds(300)));
    // The tone is 5 seconds long, so silence this early can only come from the stop.
    audio.stop();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(warnings(log), 0);
}

TEST_F(SdlAudioOutputTest, TheMusicLoopsOnItsOwnSwitchAndAMissingTrackWarnsOnce) {
    fs::create_directories(folder / "music");
    writeWav(folder / "music" / "tune.wav", 0.05);
    engine::SdlAudioOutput audio(folder, log, folder / "music");
    audio.setMusic({"tune"});
    // Four times the track's length: a track played only once would be over by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(audio.isMusicPlaying()) << "a 50 ms track still plays: it loops";
    audio.setEnabled(false);
    EXPECT_TRUE(audio.isMusicPlaying()) << "the effects' switch leaves the music alone";
    audio.setMusicEnabled(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.setMusicEnabled(true);
    EXPECT_TRUE(audio.isMusicPlaying());
    // Checked before the missing track is asked for, so the one warning counted below belongs to
    // it.
    EXPECT_EQ(warnings(log), 0);
    audio.setMusic({"none"});
    audio.setMusic({"none"});
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(warnings(log), 1);
}

TEST_F(SdlAudioOutputTest, TheSwitchMutesThePlayingEffectAndLaterOnes) {
    engine::SdlAudioOutput audio(folder, log);
    audio.setClip({"long"});
    audio.play(0);
    audio.setEnabled(false);
    EXPECT_FALSE(audio.isPlaying());
    // A play while the switch is off must stay silent too, not just the effect that was cut.
    audio.play(0);
    EXPECT_FALSE(audio.isPlaying());
    audio.setEnabled(true);
    audio.play(0);
    EXPECT_TRUE(audio.isPlaying());
    audio.stop();
    EXPECT_FALSE(audio.isPlaying());
}

TEST_F(SdlAudioOutputTest, AMissingClipIsOneWarningNamingItAndSilence) {
    engine::SdlAudioOutput audio(folder, log);
    audio.setClip({"bleat"});
    audio.play(0);
    audio.play(0);
    EXPECT_FALSE(audio.isPlaying());
    // An assertion that ends the test, because the checks below index the first line.
    ASSERT_EQ(warnings(log), 1);
    EXPECT_NE(log.lines()[0].find("\"bleat\""), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find((folder / "bleat.wav").string()), std::string::npos) << log.lines()[0];
    audio.setClip({"click"});
    audio.play(0);
    EXPECT_TRUE(audio.isPlaying());
}

TEST_F(SdlAudioOutputTest, NoAudioDeviceIsOneWarningAndASilentGame) {
    // Replaces the fixture's dummy driver, so it has to come before the output is built.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::SdlAudioOutput audio(folder, log);
    EXPECT_FALSE(audio.hasDevice());
    audio.setClip({"click"});
    audio.play(0);
    // Without a device, flipping the switch and playing again must add no second warning.
    audio.setEnabled(false);
    audio.setEnabled(true);
    audio.play(0);
    audio.stop();
    EXPECT_FALSE(audio.isPlaying());
    ASSERT_EQ(warnings(log), 1);
    EXPECT_NE(log.lines()[0].find("no audio device"), std::string::npos) << log.lines()[0];
}

// ALSA's library prints its own lines when a device cannot be opened; only
// the game's one warning is shown. A device name that no system has fails on
// every machine, sound card or not.
TEST_F(SdlAudioOutputTest, AFailingAlsaDeviceShowsOnlyTheOneWarning) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "kelvora-no-such-device", 1);
    // Capturing starts before the output is built, and the inner block destroys it before the text
    // is read, so anything printed while closing is caught as well.
    testing::internal::CaptureStderr();
    {
        engine::SdlAudioOutput audio(folder, log);
        EXPECT_FALSE(audio.hasDevice());
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    // The fixture resets the driver but not this variable. It is cleared ahead of the assertion,
    // which could leave the test early.
    unsetenv("AUDIODEV");
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    ASSERT_EQ(warnings(log), 1);
    EXPECT_NE(log.lines()[0].find("no audio device"), std::string::npos) << log.lines()[0];
}

}  // namespace
