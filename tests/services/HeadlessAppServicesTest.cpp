/*
 * Checks the application services that stand in for a desktop or phone by keeping a record. The
 * operating system name comes from the constructor, with "Linux" as the default, quit just raises
 * a flag, and accepted addresses are listed in the order they were opened. A refused address
 * returns false and leaves no entry in that list.
 */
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

// Only web and mail addresses reach an opener, whoever asks (the Java plugin
// reaches this same call).
TEST(HeadlessAppServices, OpensOnlyWebAndMailAddresses) {
    HeadlessAppServices app;
    for (const char* allowed : {"http://example.org", "HTTPS://example.org/x", "mailto:a@b.example"}) {
        EXPECT_TRUE(app.openUrl(allowed)) << allowed;
    }
    // Near misses matter here: "httpx" begins with an allowed word, and a leading space is not
    // trimmed before the scheme is compared.
    for (const char* refused :
         {"", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "-e", "smb://host/share",
          "httpx://example.org", "ftp://example.org", " https://example.org"}) {
        EXPECT_FALSE(app.openUrl(refused)) << refused;
    }
    // The scheme is matched whatever its case, but the address is kept exactly as it was given.
    EXPECT_THAT(app.openedUrls(), ElementsAre("http://example.org", "HTTPS://example.org/x", "mailto:a@b.example"));
}

}  // namespace
