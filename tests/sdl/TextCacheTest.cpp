#include "engine/sdl/TextCache.h"

#include <SDL_ttf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "sdl/support/OffscreenWindow.h"
#include "services/TempFolder.h"

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_.empty()) {
            unsetenv(name_);
        } else {
            setenv(name_, old_.c_str(), 1);
        }
    }

private:
    const char* name_;
    std::string old_;
};

TEST(TextCacheTest, AMissingFontFailsNamingTheFileAndThePackage) {
    TempFolder empty;
    ScopedEnv fonts("KELVORA_FONT_DIR", empty.path().string());
    sdl_test::OffscreenWindow window(64, 64);
    engine::CapturingLog log;
    try {
        engine::TextCache cache(window.renderer(), {}, log);
        FAIL() << "made a text cache with no font";
    } catch (const engine::FontError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr(engine::TextCache::kDisplayRegular));
        EXPECT_THAT(e.what(), ::testing::HasSubstr(empty.path().string()));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("fonts-comfortaa"));
    }
}

TEST(TextCacheTest, LabelsAreKeptWhileUsedAndDroppedAfter) {
    sdl_test::OffscreenWindow window(64, 64);
    ASSERT_TRUE(window.ok()) << window.error();
    engine::CapturingLog log;
    engine::TextCache cache(window.renderer(), {}, log);
    const auto small = cache.get("100", 20, false, true);
    const auto bold = cache.get("100", 40, true, true);
    ASSERT_NE(small.texture, nullptr);
    EXPECT_GT(bold.width, small.width);
    EXPECT_GT(bold.height, small.height);
    EXPECT_EQ(cache.get("100", 20, false, true).texture, small.texture);
    for (int frame = 0; frame < 300; ++frame) {
        cache.get("99", 20, false, true);
        cache.endFrame();
    }
    EXPECT_EQ(cache.size(), 1u);
}

// The width SDL_ttf gives the text in one font file at this size.
int widthIn(const char* fontFile, const std::string& text, int pixelSize) {
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(engine::TextCache::findFont(fontFile).c_str(), pixelSize);
    int width = -1;
    if (font != nullptr) {
        TTF_SizeUTF8(font, text.c_str(), &width, nullptr);
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return width;
}

// Every label is drawn in the display face of its weight; a character that
// face lacks (the star, the note) comes from the fallback, the rest of the
// label still from the display face.
TEST(TextCacheTest, LabelsUseTheDisplayFaceAndTheFallbackOnlyForWhatItLacks) {
    sdl_test::OffscreenWindow window(64, 64);
    ASSERT_TRUE(window.ok()) << window.error();
    engine::CapturingLog log;
    engine::TextCache cache(window.renderer(), {}, log);
    constexpr int kSize = 40;
    struct Case {
        std::string text;
        bool bold;
        int width;
    };
    using engine::TextCache;
    const std::string star = "\u2605";
    const Case cases[] = {
        {"Kelvora 0123456789", true, widthIn(TextCache::kDisplayBold, "Kelvora 0123456789", kSize)},
        {"Tap to close", false, widthIn(TextCache::kDisplayRegular, "Tap to close", kSize)},
        // The room code's dots, the ellipsis and the dash are the face's own.
        {"\u00b7\u00b7\u2026\u2014", true, widthIn(TextCache::kDisplayBold, "\u00b7\u00b7\u2026\u2014", kSize)},
        {star, true, widthIn(TextCache::kFallbackBold, star, kSize)},
        {star, false, widthIn(TextCache::kFallbackRegular, star, kSize)},
        {"ab" + star + "\u266a", true,
         widthIn(TextCache::kDisplayBold, "ab", kSize) + widthIn(TextCache::kFallbackBold, star + "\u266a", kSize)},
    };
    // The faces differ where it shows, so a width tells which one drew.
    ASSERT_NE(widthIn(TextCache::kDisplayBold, "Kelvora 0123456789", kSize),
              widthIn(TextCache::kFallbackBold, "Kelvora 0123456789", kSize));
    ASSERT_NE(widthIn(TextCache::kDisplayBold, star, kSize), widthIn(TextCache::kFallbackBold, star, kSize));
    for (const Case& c : cases) {
        const auto label = cache.get(c.text, kSize, c.bold, false);
        ASSERT_NE(label.texture, nullptr) << c.text;
        EXPECT_NEAR(label.width, c.width, 1) << c.text;
        // Outlined, it is the same text a few pixels thicker all round.
        const auto outlined = cache.get(c.text, kSize, c.bold, true);
        EXPECT_NEAR(outlined.width, label.width + 2 * 3, 2) << c.text;
        EXPECT_GE(outlined.height, label.height) << c.text;
    }
    EXPECT_THAT(log.lines(), ::testing::IsEmpty());
}

}  // namespace
