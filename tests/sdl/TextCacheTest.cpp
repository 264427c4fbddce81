#include "engine/sdl/TextCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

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
        engine::TextCache cache(window.renderer(), log);
        FAIL() << "made a text cache with no font";
    } catch (const engine::FontError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("DejaVuSans.ttf"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr(empty.path().string()));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("fonts-dejavu-core"));
    }
}

TEST(TextCacheTest, LabelsAreKeptWhileUsedAndDroppedAfter) {
    sdl_test::OffscreenWindow window(64, 64);
    ASSERT_TRUE(window.ok()) << window.error();
    engine::CapturingLog log;
    engine::TextCache cache(window.renderer(), log);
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

}  // namespace
