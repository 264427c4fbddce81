// The game's pictures: the committed files are the generator's output, the
// scene names no picture the generator lacks, and every file keeps to the
// SVG subset SDL_image's rasteriser draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/HouseAdOverlay.h"
#include "tools/artgen/Catalogue.h"
#include "tools/scenegen/GameScene.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPictures = fs::path(KELVORA_ASSET_DIR) / "pictures";

// The file's bytes unchanged, line endings included, so they can be compared with generated text.
// A file that can't be opened gives an empty string, not an exception.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A set, so a name the catalogue lists twice counts once; the size check in
// EveryPictureTheGameNamesIsDrawn relies on that.
std::set<std::string> generatedNames() {
    std::set<std::string> names;
    for (const art::Picture& picture : art::allPictures()) names.insert(picture.name);
    return names;
}

// Image pictures, and the controllers' fields that hold picture names.
void collectSceneSprites(const nlohmann::ordered_json& j, std::set<std::string>& out) {
    static const std::set<std::string> kPictureFields{"soundOn",         "soundOff",         "halfLineSprite",
                                                      "p1_SheepHead",    "p1_SheepDownHead", "p2_SheepHead",
                                                      "p2_SheepDownHead"};
    if (j.is_object()) {
        // An Image with no sprite, or an empty one, names no picture and is passed over.
        if (j.value("type", "") == "Image" && !j.value("sprite", "").empty())
            out.insert(j["sprite"].get<std::string>());
        for (const auto& [key, value] : j.items()) {
            // Such a field holds one name or an array of names. Null and other kinds are skipped,
            // but an array element that isn't a string throws.
            if (kPictureFields.count(key) != 0) {
                if (value.is_string()) out.insert(value.get<std::string>());
                if (value.is_array())
                    for (const auto& name : value) out.insert(name.get<std::string>());
            }
            // The walk goes on below every value, matched or not; plain values are neither object
            // nor array and end it.
            collectSceneSprites(value, out);
        }
    } else if (j.is_array()) {
        for (const auto& item : j) collectSceneSprites(item, out);
    }
}

TEST(ArtGenTest, CommittedPicturesMatchTheGenerator) {
    const std::string regenerate = "run build/default/kelvora_artgen assets/pictures";
    // Compared with == inside EXPECT_TRUE, so a failure prints the file and the command to run
    // instead of two whole SVG texts.
    for (const art::Picture& picture : art::allPictures()) {
        const fs::path file = kPictures / (picture.name + ".svg");
        EXPECT_TRUE(readFile(file) == picture.svg) << file << " is missing or out of date: " << regenerate;
    }
    // The other direction: a file left behind after its picture was dropped or renamed. The stem
    // of "toast.svg" is "toast".
    const std::set<std::string> names = generatedNames();
    for (const auto& entry : fs::directory_iterator(kPictures)) {
        EXPECT_EQ(names.count(entry.path().stem().string()), 1u)
            << entry.path() << " is not made by the generator: remove it or add it to tools/artgen/Catalogue.cpp";
    }
}

TEST(ArtGenTest, EveryPictureTheGameNamesIsDrawn) {
    std::set<std::string> used;
    collectSceneSprites(buildGameScene(), used);
    // Proves the walk reached the picture names held in arrays; with an empty set the loop below
    // would pass without checking anything.
    ASSERT_THAT(used, ::testing::Contains("p2_down3"));
    // The engine's overlays: the house ad's card for the configured ad unit,
    // its close button and the toast's pill.
    const auto config = nlohmann::json::parse(readFile(fs::path(KELVORA_ASSET_DIR) / "config.json"));
    // The ad's picture name depends on the configured unit: a unit "abc" needs "house_ad_abc", so
    // changing the config can call for a new picture.
    used.insert("house_ad_" + config["adUnitIdInterstitial"].get<std::string>());
    used.insert(engine::HouseAdOverlay::kCloseSprite);
    used.insert("toast");
    const std::set<std::string> names = generatedNames();
    for (const std::string& name : used) EXPECT_EQ(names.count(name), 1u) << "the game names " << name;
    // With a repeated name the set is smaller than the list, say 40 names for 41 pictures.
    EXPECT_EQ(names.size(), art::allPictures().size()) << "a picture name is listed twice";
}

TEST(ArtGenTest, PicturesUseOnlyWhatTheRasteriserDraws) {
    const std::set<std::string> allowed{"svg",           "g",    "defs",    "path",     "rect", "circle",
                                        "ellipse",       "line", "polygon", "polyline", "stop", "linearGradient",
                                        "radialGradient"};
    // Matches opening tags only: in "</g>" a slash follows the "<", so closing tags are not looked
    // up.
    const std::regex tag("<([A-Za-z]+)");
    // Searched as plain substrings, so "href" also catches "xlink:href". A fill of "url(#id)"
    // isn't listed, which leaves gradients usable.
    const std::regex banned("class=|style=|clip-path|mask=|filter=|href");
    for (const art::Picture& picture : art::allPictures()) {
        for (auto it = std::sregex_iterator(picture.svg.begin(), picture.svg.end(), tag); it != std::sregex_iterator();
             ++it) {
            EXPECT_EQ(allowed.count((*it)[1].str()), 1u) << picture.name << " uses <" << (*it)[1].str() << ">";
        }
        EXPECT_FALSE(std::regex_search(picture.svg, banned)) << picture.name;
        // Nothing may come before the root element, not even an XML declaration or a comment.
        EXPECT_THAT(picture.svg, ::testing::StartsWith("<svg ")) << picture.name;
        EXPECT_THAT(picture.svg, ::testing::HasSubstr("viewBox=")) << picture.name;
    }
}

}  // namespace
