// The web page's checks on what leaves it, under node: the mail address the
// plugin's sendEmail builds (as the desktop's Java plugin builds it) and the
// schemes an address may have to open a tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/MailtoLink.h"
#include "engine/web/WebAppServices.h"

namespace {

TEST(WebAddressTest, TheMailAddressIsCheckedAndEverythingIsPercentEncoded) {
    EXPECT_EQ(engine::buildMailtoLink("kelvora.team+sheep@mail.example.org", "Hi there & more?",
                                      "Line one\nzweite Zeile: süß 🐑"),
              "mailto:kelvora.team%2Bsheep@mail.example.org?subject=Hi%20there%20%26%20more%3F"
              "&body=Line%20one%0D%0Azweite%20Zeile%3A%20s%C3%BC%C3%9F%20%F0%9F%90%91");

    const std::vector<std::string> refused = {"",
                                              "no-at-sign",
                                              "a@b@c.example",
                                              "a@b.example?cc=other@c.example",
                                              "a@b.example\r\nBcc: other@c.example",
                                              "javascript:alert(1)@b.example",
                                              "a@b.example,other@c.example",
                                              "two words@b.example",
                                              "a@-b.example",
                                              "a..b@c.example",
                                              "a@b..example",
                                              "<a@b.example>"};
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        EXPECT_THROW(engine::buildMailtoLink(address, "s", "b"), engine::MailtoError);
    }
}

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
