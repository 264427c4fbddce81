// What the relay allows one client, and the words it closes a client with
// when it asks for more. The defaults fit our own game with room to spare:
// it sends a frames message each of its 60 frames a second, a hash each
// second and a tap now and then, answers every ping, and after a rejoin
// replays the hashes of frames already compared (which do not count).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/Protocol.h"

namespace relay {

struct RelayLimits {
    static constexpr int kMessagesPerSecond = 120;
    // How far past the room's frame (the last one both sides closed) and
    // its delay a tap may lie: a fair game taps at most one frame past.
    static constexpr int kFrameSlack = 12;
    // The lanes of a side in the game's scene; a tap names one from 0.
    static constexpr int kLanesPerSide = 5;
    static constexpr int kConnectionsPerAddress = 8;
    static constexpr std::chrono::seconds kHandshake{5};
    // Silence this long closes a client; after half of it the relay pings.
    static constexpr std::chrono::seconds kIdle{30};
    static constexpr int kWrongCodes = 20;
    static constexpr std::chrono::minutes kWrongCodeWindow{1};
    static constexpr std::chrono::minutes kRefusedFor{1};

    std::size_t maxMessageBytes = engine::net::kMaxMessageBytes;
    int messagesPerSecond = kMessagesPerSecond;
    int frameSlack = kFrameSlack;
    int lanesPerSide = kLanesPerSide;
    int connectionsPerAddress = kConnectionsPerAddress;
    std::chrono::seconds handshake = kHandshake;
    std::chrono::seconds idle = kIdle;
    int wrongCodes = kWrongCodes;
    // Empty: any Origin (or none) is let in.
    std::vector<std::string> allowedOrigins;
};

// The bye codes of the limits, beside engine::net::Bye's.
namespace Over {
inline constexpr std::string_view kTooLong = "too_long";
inline constexpr std::string_view kFlood = "flood";
inline constexpr std::string_view kCheat = "cheat";
inline constexpr std::string_view kIdle = "idle";
inline constexpr std::string_view kGuessing = "guessing";
inline constexpr std::string_view kTooMany = "too_many";
inline constexpr std::string_view kOrigin = "origin";
}  // namespace Over

// WebSocket close codes (RFC 6455), as the core hands them to the server.
namespace CloseCode {
inline constexpr std::uint16_t kNormal = 1000;
inline constexpr std::uint16_t kGoingAway = 1001;
inline constexpr std::uint16_t kPolicy = 1008;
inline constexpr std::uint16_t kTooBig = 1009;
inline constexpr std::uint16_t kTryLater = 1013;
}  // namespace CloseCode

// The close code that goes with a bye code: the limits' own, the server's
// restart, or normal.
std::uint16_t closeCodeOf(std::string_view byeCode);

}  // namespace relay
