// The game's sound effects: one per clip the scene names, committed as the
// generator writes them, and each short, clean at its ends and level with
// the others.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/scenegen/GameScene.h"
#include "tools/sfxgen/Bleat.h"
#include "tools/sfxgen/Music.h"
#include "tools/sfxgen/SoundEffects.h"
#include "tools/sfxgen/Spectrum.h"
#include "tools/sfxgen/WavFile.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const nlohmann::ordered_json* findKey(const nlohmann::ordered_json& node, const std::string& key) {
    if (node.is_object() && node.contains(key)) return &node[key];
    if (!node.is_structured()) return nullptr;
    for (const auto& child : node) {
        if (const auto* found = findKey(child, key)) return found;
    }
    return nullptr;
}

double decibels(double amplitude) {
    return 20.0 * std::log10(amplitude);
}

const std::vector<SoundEffect>& effects() {
    static const std::vector<SoundEffect> built = buildSoundEffects();
    return built;
}

TEST(SoundEffectsTest, OneEffectPerClipOfTheSceneInItsOrder) {
    const nlohmann::ordered_json scene = buildGameScene();
    const auto* clips = findKey(scene, "audioClipList");
    ASSERT_NE(clips, nullptr);
    std::vector<std::string> names;
    for (const SoundEffect& effect : effects()) names.push_back(effect.name);
    EXPECT_EQ(names, clips->get<std::vector<std::string>>());
}

TEST(SoundEffectsTest, CommittedFilesAreWhatTheGeneratorWrites) {
    for (const SoundEffect& effect : effects()) {
        const fs::path path = fs::path(KELVORA_ASSET_DIR) / "sounds" / (effect.name + ".wav");
        EXPECT_TRUE(readFile(path) == encodeWav(effect.samples))
            << path.string() << " is out of date: run build/default/kelvora_sfxgen assets/sounds";
    }
}

const Signal& music() {
    static const Signal built = buildMusic();
    return built;
}

const SoundEffect& effectNamed(const std::string& name) {
    for (const SoundEffect& effect : effects()) {
        if (effect.name == name) return effect;
    }
    throw std::runtime_error("no effect " + name);
}

TEST(SoundEffectsTest, CommittedMusicIsWhatTheGeneratorWrites) {
    const fs::path path = fs::path(KELVORA_ASSET_DIR) / "music" / (std::string(kMusicName) + ".wav");
    EXPECT_TRUE(readFile(path) == encodeWav(music()))
        << path.string() << " is out of date: run build/default/kelvora_sfxgen assets/sounds";
}

TEST(SoundEffectsTest, TheSameEveryTime) {
    const std::vector<SoundEffect> again = buildSoundEffects();
    ASSERT_EQ(again.size(), effects().size());
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_TRUE(again[i].samples == effects()[i].samples) << again[i].name;
}

TEST(SoundEffectsTest, ShortBelowFullScaleAndSilentAtBothEnds) {
    for (const SoundEffect& effect : effects()) {
        SCOPED_TRACE(effect.name);
        const Signal& samples = effect.samples;
        ASSERT_FALSE(samples.empty());
        const double seconds = static_cast<double>(samples.size()) / kSampleRate;
        if (effect.name == "click") {
            EXPECT_THAT(seconds, ::testing::AllOf(::testing::Ge(0.05), ::testing::Le(0.1)));
        } else {
            EXPECT_THAT(seconds, ::testing::AllOf(::testing::Ge(0.1), ::testing::Le(0.8)));
        }
        EXPECT_NEAR(decibels(peakOf(samples)), kEffectPeakDbfs, 0.01);
        EXPECT_LT(std::abs(samples.front()), 1e-3);
        EXPECT_LT(std::abs(samples.back()), 1e-3);
        // Died away before the end rather than being cut off by the fade.
        const Signal tail(samples.end() - static_cast<std::ptrdiff_t>(sampleCount(0.02)), samples.end());
        EXPECT_LT(decibels(rmsOf(tail)), -30.0);
    }
}

// The click and the knock of a refused tap are meant to be soft.
TEST(SoundEffectsTest, LoudnessMatchedExceptTheSoftOnes) {
    std::vector<double> levels;
    for (const SoundEffect& effect : effects()) {
        if (effect.name != "click" && effect.name != "refused") levels.push_back(decibels(rmsOf(effect.samples)));
    }
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(*loudest - *quietest, 4.0) << "quietest " << *quietest << " dBFS, loudest " << *loudest << " dBFS";
}

// A phone's or a laptop's speaker plays little below 300 Hz: every effect
// carries most of its energy in the band such a speaker plays.
TEST(SoundEffectsTest, MostOfEachEffectsEnergyIsWhereSmallSpeakersPlay) {
    for (const SoundEffect& effect : effects()) {
        const double share = bandEnergyShare(effect.samples, 300.0, 5000.0);
        std::cout << effect.name << ": " << share * 100.0 << "% of the energy in 300 Hz to 5 kHz\n";
        EXPECT_GE(share, 0.7) << effect.name;
    }
}

// The fundamental over a window, from the strongest autocorrelation between
// 250 Hz and 1 kHz (below, a period of two would compete).
double pitchAt(const Signal& signal, double fromSeconds, double seconds) {
    const std::size_t start = sampleCount(fromSeconds);
    const std::size_t length = sampleCount(seconds);
    double bestScore = -1.0;
    std::size_t bestLag = 1;
    for (std::size_t lag = kSampleRate / 1000; lag <= kSampleRate / 250; ++lag) {
        double score = 0.0;
        for (std::size_t i = start; i < start + length; ++i) score += signal[i] * signal[i + lag];
        if (score > bestScore) {
            bestScore = score;
            bestLag = lag;
        }
    }
    return static_cast<double>(kSampleRate) / static_cast<double>(bestLag);
}

// A "baa" falls through its call, or rises when asked to, and carries no
// breath noise: next to nothing above 6 kHz, where hiss lives.
TEST(SoundEffectsTest, TheBleatsPitchMovesAndItHasNoHiss) {
    for (const double fall : {0.8, 1.15}) {
        Noise noise(7);
        const Signal call = bleat({.pitch = 400.0, .length = 0.5, .fall = fall}, noise);
        const double early = pitchAt(call, 0.06, 0.08);
        const double late = pitchAt(call, 0.3, 0.08);
        EXPECT_NEAR(late / early, std::pow(fall, 0.24 / 0.5), 0.04) << "fall " << fall;
        EXPECT_LT(bandEnergyShare(call, 6000.0, 22050.0), 0.002) << "fall " << fall;
    }
    EXPECT_LT(bandEnergyShare(effectNamed("join").samples, 6000.0, 22050.0), 0.002);
}

// Nothing is driven into a flat top: no two neighbouring samples share
// the peak exactly, in any effect or the music.
TEST(SoundEffectsTest, NoEffectIsClipped) {
    auto flatTops = [](const Signal& samples) {
        const double peak = peakOf(samples);
        int runs = 0;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            runs +=
                std::abs(samples[i]) > (1.0 - 1e-9) * peak && std::abs(samples[i - 1]) > (1.0 - 1e-9) * peak ? 1 : 0;
        }
        return runs;
    };
    for (const SoundEffect& effect : effects()) EXPECT_EQ(flatTops(effect.samples), 0) << effect.name;
    EXPECT_EQ(flatTops(music()), 0);
}

// A goal scored and a goal conceded are told apart by ear: the one climbs
// high, the other sits low.
TEST(SoundEffectsTest, ScoringAndConcedingSoundApart) {
    const double scored = bandEnergyShare(effectNamed("goal_scored").samples, 900.0, 5000.0);
    const double conceded = bandEnergyShare(effectNamed("goal_conceded").samples, 900.0, 5000.0);
    std::cout << "above 900 Hz: scored " << scored * 100.0 << "%, conceded " << conceded * 100.0 << "%\n";
    EXPECT_GT(scored, conceded + 0.3);
}

// The music loops: a length a player hears as a tune, its last sample runs
// into its first no harder than any two neighbours inside it, and it sits
// well under every effect.
TEST(SoundEffectsTest, TheMusicLoopsWithoutASeamUnderTheEffects) {
    const Signal& loop = music();
    const double seconds = static_cast<double>(loop.size()) / kSampleRate;
    EXPECT_THAT(seconds, ::testing::AllOf(::testing::Ge(16.0), ::testing::Le(32.0)));
    double steepest = 0.0;
    for (std::size_t i = 1; i < loop.size(); ++i) steepest = std::max(steepest, std::abs(loop[i] - loop[i - 1]));
    EXPECT_LE(std::abs(loop.front() - loop.back()), steepest);
    const double level = decibels(rmsOf(loop));
    for (const SoundEffect& effect : effects()) {
        if (effect.name == "click") continue;
        EXPECT_LT(level, decibels(rmsOf(effect.samples)) - 12.0) << effect.name;
    }
    EXPECT_LT(decibels(peakOf(loop)), kEffectPeakDbfs);
}

// The measure itself: a tone is all in its band or all out of it.
TEST(SoundEffectsTest, BandShareOfPureTones) {
    for (const double hz : {100.0, 1000.0, 8000.0}) {
        Signal tone(sampleCount(0.2));
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(2.0 * 3.141592653589793 * hz * sampleTime(i));
        fadeEnds(tone, 0.02, 0.02);
        EXPECT_NEAR(bandEnergyShare(tone, 300.0, 5000.0), hz == 1000.0 ? 1.0 : 0.0, 0.01) << hz;
    }
}

}  // namespace
