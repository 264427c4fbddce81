// How the native client reads a relay's address; the refusals are shown
// through the transport (BeastTransportTest).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/beast/WebSocketUrl.h"

namespace {

// Parses each address and compares the four parts with the expected ones: the port falls back to
// 80 for ws and 443 for wss, a missing path becomes a slash, and an IPv6 host loses its brackets.
TEST(WebSocketUrlTest, TheSchemeGivesThePortWhenNoneIsWrittenAndTheTargetKeepsPathAndQuery) {
    struct Case {
        std::string url;
        engine::WebSocketUrl parts;
    };
    // The third address has a query but no path; its target becomes /?v=1, since an HTTP request
    // target of this form has to begin with a slash.
    const std::vector<Case> cases = {
        {"ws://localhost:8081", {false, "localhost", "8081", "/"}},
        {"ws://relay.example/rooms?v=1", {false, "relay.example", "80", "/rooms?v=1"}},
        {"ws://relay.example?v=1", {false, "relay.example", "80", "/?v=1"}},
        {"wss://relay.example", {true, "relay.example", "443", "/"}},
        {"ws://[::1]:9000/x", {false, "::1", "9000", "/x"}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = engine::WebSocketUrl::parse(c.url, error);
        ASSERT_TRUE(parsed) << c.url << ": " << error;
        EXPECT_EQ(parsed->secure, c.parts.secure) << c.url;
        EXPECT_EQ(parsed->host, c.parts.host) << c.url;
        EXPECT_EQ(parsed->port, c.parts.port) << c.url;
        EXPECT_EQ(parsed->target, c.parts.target) << c.url;
    }
}

}  // namespace
