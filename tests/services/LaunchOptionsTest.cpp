// The relay and room a page's address asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/LaunchOptions.h"

namespace {

// The cases cover escapes, plus signs, fragments, repeated keys and missing values together. In
// the third one %3A and %2F decode to ":" and "/", "abc+def" becomes "abc def", and "#top" shows
// up in neither the room nor the page address.
TEST(LaunchOptionsTest, ThePageAddressGivesTheRelayTheRoomAndTheAddressBeforeItsQuery) {
    struct Case {
        std::string address;
        std::string relay;
        std::string room;
        std::string page;
    };
    // A "?" after "#" belongs to the fragment, so "#?room=HIDDEN" names no room. A key without "="
    // and a key with nothing after it both give an empty string.
    const std::vector<Case> cases = {
        {"https://play.example/kelvora/", "", "", "https://play.example/kelvora/"},
        {"https://play.example/?room=ABCDEF", "", "ABCDEF", "https://play.example/"},
        {"http://127.0.0.1:8080/index.html?relay=ws%3A%2F%2F127.0.0.1%3A9001&room=abc+def#top", "ws://127.0.0.1:9001",
         "abc def", "http://127.0.0.1:8080/index.html"},
        // Others' keys are left alone, the first of two wins, a broken escape stays as written.
        {"https://p.example/?lang=en&room=AAAAAA&room=BBBBBB&relay=ws://x%2", "ws://x%2", "AAAAAA",
         "https://p.example/"},
        {"https://p.example/#?room=HIDDEN", "", "", "https://p.example/"},
        {"https://p.example/?room&relay=", "", "", "https://p.example/"},
    };
    for (const Case& c : cases) {
        const engine::LaunchOptions options = engine::LaunchOptions::fromPageAddress(c.address);
        // The address goes with each check because all cases share one test.
        EXPECT_EQ(options.relayUrl, c.relay) << c.address;
        EXPECT_EQ(options.joinRoom, c.room) << c.address;
        EXPECT_EQ(options.pageAddress, c.page) << c.address;
    }
}

}  // namespace
