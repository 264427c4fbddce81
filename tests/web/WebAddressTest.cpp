// The web page's check on what leaves it, under node: the schemes an address
// may have to open a tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/web/WebAppServices.h"

namespace {

TEST(WebAddressTest, OnlyHttpHttpsAndMailtoAddressesLeaveThePage) {
    for (const char* allowed : {"https://play.example/store?id=kelvora", "http://example.org/", "HTTPS://EXAMPLE.ORG",
                                "mailto:a@b.example"}) {
        EXPECT_TRUE(engine::WebAppServices::allowedAddress(allowed)) << allowed;
    }
    for (const char* refused : {"javascript:alert(1)", "data:text/html,hi", "file:///etc/passwd", "https://",
                                "mailto:", " https://example.org", "ftp://example.org", ""}) {
        EXPECT_FALSE(engine::WebAppServices::allowedAddress(refused)) << refused;
    }
}

}  // namespace
