#include "engine/sdl/TextureCache.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "sdl/support/OffscreenWindow.h"
#include "services/TempFolder.h"

namespace {

TEST(TextureCacheTest, SizesRoundUpToHalfOctaveSteps) {
    for (const float pixels : {0.0f, 1.0f, 16.0f, 16.5f, 23.0f, 100.0f, 181.0f, 1000.0f, 4000.0f}) {
        const int rounded = engine::TextureCache::roundedSize(pixels);
        EXPECT_GE(static_cast<float>(rounded), pixels) << pixels;
        EXPECT_LE(static_cast<float>(rounded), std::max(16.0f, pixels * 1.42f)) << pixels;
    }
    EXPECT_EQ(engine::TextureCache::roundedSize(1e6f), engine::TextureCache::kMaxPixels);
}

TEST(TextureCacheTest, ATweenOfScaleRasterisesAFewTimesAndUnusedSizesAreDropped) {
    TempFolder folder;
    std::ofstream(folder / "dot.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                                         R"(<circle cx="5" cy="5" r="5" fill="#f4c23b"/></svg>)";
    sdl_test::OffscreenWindow window(64, 64);
    ASSERT_TRUE(window.ok()) << window.error();
    engine::CapturingLog log;
    engine::TextureCache cache(window.renderer(), folder.path(), log);

    // A panel growing from nothing to 400 pixels over two seconds: small
    // sizes are cheap and rasterised as they come, larger ones in steps.
    for (int frame = 0; frame <= 120; ++frame) {
        const float side = 400.0f * static_cast<float>(frame) / 120.0f;
        EXPECT_NE(cache.get("dot", side, side), nullptr);
        cache.endFrame();
    }
    EXPECT_LE(cache.rasterisations(), 36u);
    // Standing still, it gets its own size once.
    const auto afterTween = cache.rasterisations();
    for (int frame = 0; frame < 300; ++frame) {
        cache.get("dot", 400.0f, 400.0f);
        cache.endFrame();
    }
    EXPECT_EQ(cache.rasterisations(), afterTween + 1);
    EXPECT_EQ(cache.size(), 1u) << "the sizes the tween went through are dropped once unused";
    EXPECT_TRUE(log.lines().empty());
}

// A size past an int's range (a scene's object under a few large scales) is
// drawn at the largest texture, not turned into an int it cannot be.
TEST(TextureCacheTest, ASizePastAnIntIsTheLargestTexture) {
    TempFolder folder;
    std::ofstream(folder / "dot.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                                         R"(<rect width="10" height="10" fill="#f4c23b"/></svg>)";
    sdl_test::OffscreenWindow window(64, 64);
    ASSERT_TRUE(window.ok()) << window.error();
    engine::CapturingLog log;
    engine::TextureCache cache(window.renderer(), folder.path(), log);

    // Asked for two frames running, it is made at exactly the size asked for.
    cache.get("dot", 3e38f, std::numeric_limits<float>::infinity());
    cache.endFrame();
    SDL_Texture* texture = cache.get("dot", 3e38f, std::numeric_limits<float>::infinity());
    ASSERT_NE(texture, nullptr);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, engine::TextureCache::kMaxPixels);
    EXPECT_EQ(height, engine::TextureCache::kMaxPixels);
}

}  // namespace
