// The web connection's refusals, found before the browser's WebSocket would
// throw; the connection itself is shown in Chromium.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/web/WebSocketNetwork.h"

namespace {

// A refused address still yields a transport, so callers read the refusal from its status and
// closeReason instead of catching an exception.
TEST(WebSocketTransportTest, AnAddressTheBrowserWouldRefuseIsClosedAtOnceSayingWhy) {
    struct Case {
        std::string url;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"", "is not a relay address (for example ws://localhost:8081)"},
        {"localhost:8081", "it must start with ws:// or wss://"},
        {"http://127.0.0.1:8081", "it must start with ws:// or wss://"},
        {"ws://127.0.0.1:8081/#room", "it must not end in a #fragment"},
    };
    engine::WebSocketNetwork network;
    for (const Case& c : cases) {
        const auto transport = network.connect(c.url);
        EXPECT_EQ(transport->status(), engine::net::Transport::Status::Closed) << c.url;
        // Matches just a part of the message, which leaves its remaining wording free to change.
        EXPECT_THAT(transport->closeReason(), ::testing::HasSubstr(c.reason)) << c.url;
        // Using a closed transport must do no harm: send is accepted without throwing, and nothing
        // ever arrives.
        transport->send("{}");
        EXPECT_TRUE(transport->receive().empty());
    }
}

}  // namespace
