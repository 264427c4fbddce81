/*
 * Exercises the on-disk store of rasterised SVG pictures, from its keys up to whole frames. A
 * picture's SVG text and pixel size make a key, and the key names a file in the cache's folder. A
 * TextureCache handed the RasterCache reads that file if it is good, and otherwise rasterises the
 * picture and writes the file. Its two counters tell which way was taken, and the tests rest on
 * them. Each step builds a new TextureCache or renderer over the same folder, so that only the
 * files can carry a raster from one step to the next.
 */
#include "engine/sdl/RasterCache.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TextureCache.h"
#include "sdl/support/GameSceneDriver.h"
#include "sdl/support/OffscreenWindow.h"
#include "sdl/support/PictureCompare.h"
#include "services/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::RasterCache;

// Tests below derive other pictures by searching this text for "f4c23b" and r="4". If either goes
// from here, find returns npos and the replace on it throws.
constexpr const char* kDot = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                             R"(<circle cx="5" cy="5" r="4" fill="#f4c23b"/></svg>)";

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators copy every byte, white space and zeros included. A file that does
    // not open reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so a caller can read the file
    // back at once. Truncating keeps no tail of a longer earlier file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(RasterCacheTest, TheKeyAndItsFileChangeWithTheContentAndTheSize) {
    TempFolder folder;
    engine::CapturingLog log;
    const RasterCache cache(folder.path(), log);
    // One digit of the colour changes and the length stays the same, so a key made from the length
    // alone would fail here.
    const std::string other = std::string(kDot).replace(std::string(kDot).find("f4c23b"), 6, "f4c23c");
    const RasterCache::Key key = RasterCache::keyOf(kDot, 40, 40);
    EXPECT_EQ(RasterCache::keyOf(kDot, 40, 40), key);
    // The set starts with the unchanged key's file, so each insert below fails if a changed key
    // shares a file with it or with another changed key. Sizes 41 × 40 and 40 × 41 have the same
    // area, 1640, and must still differ.
    std::set<fs::path> files{cache.fileFor(key)};
    for (const RasterCache::Key& changed :
         {RasterCache::keyOf(other, 40, 40), RasterCache::keyOf(kDot, 41, 40), RasterCache::keyOf(kDot, 40, 41)}) {
        EXPECT_FALSE(changed == key);
        EXPECT_TRUE(files.insert(cache.fileFor(changed)).second) << cache.fileFor(changed);
    }
}

// A picture's texture made through the cache: rasterised when no good file
// is kept, else read. Returns its pixels (0xAARRGGBB).
struct Made {
    // Counted by a cache that lives for one makeDot call, so a good kept file gives 0 here and 1
    // in read.
    std::uint64_t rasterised = 0;
    std::uint64_t read = 0;
    std::vector<std::uint32_t> pixels;
};
Made makeDot(SDL_Renderer* renderer, const fs::path& pictures, RasterCache& rasters, engine::Log& log) {
    engine::TextureCache textures(renderer, pictures, log, &rasters);
    SDL_Texture* texture = textures.get("dot", 40.0f, 40.0f);
    // The counters are taken before anything can fail. A missing or unlockable texture therefore
    // returns them with no pixels, which the caller's check for 40 × 40 pixels catches.
    Made made{textures.rasterisations(), textures.rastersRead(), {}};
    if (texture == nullptr) return made;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return made;
    const auto* bytes = static_cast<const std::uint8_t*>(pixels);
    for (int y = 0; y < 40; ++y) {
        // The pitch is in bytes and may be more than 40 × 4 = 160, so each row is found from the
        // byte pointer and its padding is left out.
        const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) * pitch);
        made.pixels.insert(made.pixels.end(), row, row + 40);
    }
    SDL_UnlockTexture(texture);
    return made;
}

// Every file that is not exactly the raster its name promises is refused,
// and the picture rasterised again is kept in its place.
TEST(RasterCacheTest, ACorruptTruncatedOrForeignFileIsRefusedAndRewritten) {
    TempFolder pictures;
    TempFolder kept;
    writeAll(pictures / "dot.svg", kDot);
    sdl_test::OffscreenWindow window(64, 64);
    ASSERT_TRUE(window.ok()) << window.error();
    engine::CapturingLog log;
    RasterCache rasters(kept.path(), log);
    const Made first = makeDot(window.renderer(), pictures.path(), rasters, log);
    ASSERT_EQ(first.rasterised, 1u);
    ASSERT_EQ(first.pixels.size(), 40u * 40u);
    const Made again = makeDot(window.renderer(), pictures.path(), rasters, log);
    EXPECT_EQ(again.rasterised, 0u);
    EXPECT_EQ(again.read, 1u);
    EXPECT_EQ(again.pixels, first.pixels);

    // The key is worked out here from the text and the whole-number size. It has to equal the one
    // TextureCache makes for 40.0f, or the spoiled bytes would land in a file that is never read.
    const fs::path file = rasters.fileFor(RasterCache::keyOf(kDot, 40, 40));
    const std::string good = readAll(file);
    // Another picture's raster under this one's name.
    writeAll(pictures / "ring.svg", std::string(kDot).replace(std::string(kDot).find("r=\"4\""), 5, "r=\"3\""));
    // Called only for the file it leaves behind. The ring has the dot's dimensions, so its size in
    // pixels cannot give it away under the dot's name.
    engine::TextureCache(window.renderer(), pictures.path(), log, &rasters).get("ring", 40.0f, 40.0f);
    const std::string ring = readAll(rasters.fileFor(RasterCache::keyOf(readAll(pictures / "ring.svg"), 40, 40)));
    // Each case gets its own copy of the good bytes, so the damage never adds up. Inverting the
    // middle byte is sure to change it, whatever its value: 0x00 becomes 0xFF.
    const struct {
        const char* what;
        std::function<std::string(std::string)> spoil;
    } cases[] = {
        {"truncated", [](std::string b) { return b.substr(0, b.size() - 7); }},
        {"a pixel changed",
         [](std::string b) { return b.replace(b.size() / 2, 1, 1, static_cast<char>(~b[b.size() / 2])); }},
        {"one byte longer", [](std::string b) { return b + '\0'; }},
        {"only a header", [](std::string b) { return b.substr(0, 48); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"not a raster", [](const std::string&) { return std::string(5000, 'x'); }},
        {"another version", [](std::string b) { return b.replace(8, 1, 1, static_cast<char>(b[8] + 1)); }},
        {"another picture's", [&](const std::string&) { return ring; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(file, c.spoil(good));
        const Made remade = makeDot(window.renderer(), pictures.path(), rasters, log);
        EXPECT_EQ(remade.rasterised, 1u);
        EXPECT_EQ(remade.pixels, first.pixels);
        // Equality to the byte means that rasterising the same picture twice must write the same
        // file.
        EXPECT_EQ(readAll(file), good) << "the file is written again";
    }
    // Refusing a damaged file is silent, since the picture can be made again.
    EXPECT_TRUE(log.lines().empty());
}

TEST(RasterCacheTest, AFolderThatCannotBeWrittenIsWarnedAboutOnceAndThePicturesStillDrawn) {
    TempFolder pictures;
    TempFolder home;
    writeAll(pictures / "dot.svg", kDot);
    // A plain file in the parent's place makes creating the folder fail whatever rights the tests
    // run with.
    writeAll(home / "cache", "a file where the folder would be");
    sdl_test::OffscreenWindow window(64, 64);
    ASSERT_TRUE(window.ok()) << window.error();
    engine::CapturingLog log;
    RasterCache rasters(home / "cache" / "rasters", log);
    engine::TextureCache textures(window.renderer(), pictures.path(), log, &rasters);
    // Three sizes make three keys, so the cache is of use to none of them, yet only one warning
    // may come of it.
    for (const float side : {40.0f, 50.0f, 60.0f}) EXPECT_NE(textures.get("dot", side, side), nullptr);
    EXPECT_EQ(textures.rasterisations(), 3u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("picture cache"), std::string::npos) << log.lines()[0];
}

// The home screen's first frame as a player sees it: drawn with no cache,
// with the cache cold (every raster written) and warm (every one read).
TEST(RasterCacheTest, TheFirstFrameIsTheSameWithAndWithoutKeptRasters) {
    TempFolder kept;
    sdl_test::GameSceneDriver game;
    game.stepSeconds(1.0);
    engine::DrawList list;
    // The list is built once and drawn three times, so a difference between the pictures can only
    // come from the renderer.
    engine::appendWorld(game.world, list);
    sdl_test::OffscreenWindow window(540, 960);
    ASSERT_TRUE(window.ok()) << window.error();
    engine::CapturingLog log;
    auto firstFrame = [&](const fs::path& folder, std::uint64_t& rasterised, std::uint64_t& read) {
        // A new renderer for each call starts without textures. The pixels are read before it is
        // destroyed on return.
        engine::SdlRenderer renderer(window.renderer(), KELVORA_ASSET_DIR, log, folder);
        renderer.draw(list);
        rasterised = renderer.pictures().rasterisations();
        read = renderer.pictures().rastersRead();
        return sdl_test::Picture::read(window.renderer());
    };
    std::uint64_t rasterised = 0;
    std::uint64_t read = 0;
    // The empty path stands for no cache, and this run's count is the measure for the two that
    // follow.
    const sdl_test::Picture plain = firstFrame({}, rasterised, read);
    const std::uint64_t pictures = rasterised;
    ASSERT_GT(pictures, 0u);
    const sdl_test::Picture cold = firstFrame(kept.path(), rasterised, read);
    EXPECT_EQ(rasterised, pictures);
    // One file for each raster: two rasters of the frame sharing a key would leave fewer files
    // than pictures.
    EXPECT_EQ(kept.entries().size(), pictures);
    const sdl_test::Picture warm = firstFrame(kept.path(), rasterised, read);
    EXPECT_EQ(rasterised, 0u);
    EXPECT_EQ(read, pictures);
    for (const sdl_test::Picture* picture : {&cold, &warm}) {
        // With a tolerance of 0 and a required share of 1.0, a single differing pixel fails the
        // test.
        const sdl_test::Difference difference = sdl_test::compare(*picture, plain, 0);
        EXPECT_EQ(difference.closeShare, 1.0) << difference.describe();
    }
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
