#include "engine/services/AppServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::HeadlessAppServices;
using testing::ElementsAre;

namespace {

TEST(HeadlessAppServices, RemembersWhatWasAsked) {
    HeadlessAppServices app;
    EXPECT_EQ(app.operatingSystem(), "Linux");
    EXPECT_EQ(HeadlessAppServices("Android").operatingSystem(), "Android");

    EXPECT_FALSE(app.quitRequested());
    EXPECT_TRUE(app.openUrl("https://example.org/a"));
    EXPECT_TRUE(app.openUrl("https://example.org/b"));
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_THAT(app.openedUrls(), ElementsAre("https://example.org/a", "https://example.org/b"));
}

}  // namespace
