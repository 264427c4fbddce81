// The mail address the plugin's stand-in opens for sendEmail, built as the
// desktop's Java plugin builds it.
#include "engine/services/MailtoLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MailtoLinkTest, TheMailAddressIsCheckedAndEverythingIsPercentEncoded) {
    // The "+" in the address becomes %2B while its "@", dots and hyphen stay. A lone "\n" is
    // written as %0D%0A, and letters outside ASCII are encoded byte by byte from UTF-8: "ü" gives
    // %C3%BC and the sheep four escapes.
    EXPECT_EQ(engine::buildMailtoLink("kelvora.team+sheep@mail.example.org", "Hi there & more?",
                                      "Line one\nzweite Zeile: süß 🐑"),
              "mailto:kelvora.team%2Bsheep@mail.example.org?subject=Hi%20there%20%26%20more%3F"
              "&body=Line%20one%0D%0Azweite%20Zeile%3A%20s%C3%BC%C3%9F%20%F0%9F%90%91");

    // An accepted address has one "@" with well-formed parts around it. The refused ones include
    // those that would add a recipient or header through "?", a comma or a line break, and those
    // with empty labels or a label that starts with "-".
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
        // Subject and body are plain letters, so the throw can come only from the address.
        EXPECT_THROW(engine::buildMailtoLink(address, "s", "b"), engine::MailtoError);
    }
}

}  // namespace
