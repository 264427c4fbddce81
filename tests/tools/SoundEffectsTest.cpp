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
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/scenegen/GameScene.h"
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
