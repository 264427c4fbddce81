// The online protocol: the messages a game and the relay exchange, one JSON
// object per WebSocket text frame, and their encoder and strict decoder.
// docs/PROTOCOL.md says who sends what, when.
//
// Every message carries "v" (kProtocolVersion) and "type". The decoder
// accepts exactly the fields a type names, each of its kind and within its
// range, and refuses anything else with a Refusal that says why in words; it
// never throws. A new field or message is a new protocol version.
//
// Each message lists its fields once, in `fields`, which both the encoder
// and the decoder walk; only Protocol.cpp calls it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/net/InputDelay.h"

namespace engine::net {

inline constexpr int kProtocolVersion = 1;
// Longer text is refused before it is parsed.
inline constexpr std::size_t kMaxMessageBytes = 512;

// The range of a whole-number field. An optional field whose value is
// kAbsent is left out, and reads as kAbsent when it is missing.
struct Whole {
    std::int64_t min = 0;
    std::int64_t max = 0;
    bool optional = false;
};
inline constexpr std::int64_t kAbsent = 0;

// A day of frames at the lockstep's rate: far past any match.
inline constexpr std::int64_t kMaxFrame = std::int64_t(kLockstepFps) * 60 * 60 * 24;
inline constexpr Whole kFrameRange{0, kMaxFrame};
inline constexpr Whole kSideRange{1, 2};
// The side a relayed message came from: the relay sets it, a game leaves
// it out (the relay knows who sent what).
inline constexpr Whole kFromSideRange{1, 2, true};
inline constexpr Whole kLaneRange{0, 63};
inline constexpr Whole kEmojiRange{0, 31};
inline constexpr Whole kDelayRange{kMinInputDelay, kMaxInputDelay};

// What a text field may hold.
enum class Text {
    Version,  // 1 to 32 of letters, digits and . + - _
    Code,     // a room code (RoomCode), read in either case
    Key,      // a rejoin key: kKeyLength characters of the room code alphabet
    Word,     // 1 to 32 of a-z and _
    Words,    // up to 200 bytes of text without control characters
};
inline constexpr std::size_t kKeyLength = 16;
// The longest Text::Words.
inline constexpr std::size_t kMaxWordsBytes = 200;

// Game to relay, first: the game's version.
struct Hello {
    static constexpr std::string_view kType = "hello";
    std::string version;
    template <class F>
    void fields(F& field) {
        field("version", version, Text::Version);
    }
    bool operator==(const Hello&) const = default;
};

// Relay to game: the hello was accepted; the relay's version.
struct Welcome {
    static constexpr std::string_view kType = "welcome";
    std::string version;
    template <class F>
    void fields(F& field) {
        field("version", version, Text::Version);
    }
    bool operator==(const Welcome&) const = default;
};

// Game to relay: a new room, this game on side 1.
struct Create {
    static constexpr std::string_view kType = "create";
    template <class F>
    void fields(F&) {}
    bool operator==(const Create&) const = default;
};

// Game to relay: the room with this code, on side 2.
struct Join {
    static constexpr std::string_view kType = "join";
    std::string code;
    template <class F>
    void fields(F& field) {
        field("code", code, Text::Code);
    }
    bool operator==(const Join&) const = default;
};

// Game to relay: pair with whoever waits, or wait on side 1.
struct Quick {
    static constexpr std::string_view kType = "quick";
    template <class F>
    void fields(F&) {}
    bool operator==(const Quick&) const = default;
};

// Game to relay: back into a started match after the connection dropped.
struct Rejoin {
    static constexpr std::string_view kType = "rejoin";
    std::string code;
    int side = 1;
    std::string key;
    template <class F>
    void fields(F& field) {
        field("code", code, Text::Code);
        field("side", side, kSideRange);
        field("key", key, Text::Key);
    }
    bool operator==(const Rejoin&) const = default;
};

// Relay to game: the room this game is in.
struct Room {
    static constexpr std::string_view kType = "room";
    std::string code;
    template <class F>
    void fields(F& field) {
        field("code", code, Text::Code);
    }
    bool operator==(const Room&) const = default;
};

// Relay to game: the match begins (or, after a rejoin, is replayed from
// frame 0 up to startFrame).
struct Start {
    static constexpr std::string_view kType = "start";
    std::uint64_t seed = 0;
    int side = 1;
    int delay = kMinInputDelay;
    std::int64_t startFrame = 0;
    std::string key;
    template <class F>
    void fields(F& field) {
        field("seed", seed);
        field("side", side, kSideRange);
        field("delay", delay, kDelayRange);
        field("startFrame", startFrame, kFrameRange);
        field("key", key, Text::Key);
    }
    bool operator==(const Start&) const = default;
};

// A tap on one of the sender's lanes, played at `frame` (the tapping frame
// plus the delay) on both devices.
struct Input {
    static constexpr std::string_view kType = "input";
    std::int64_t frame = 0;
    int lane = 0;
    int side = int(kAbsent);
    template <class F>
    void fields(F& field) {
        field("frame", frame, kFrameRange);
        field("lane", lane, kLaneRange);
        field("side", side, kFromSideRange);
    }
    bool operator==(const Input&) const = default;
};

// The sender has sent every tap of its own up to and including frame upTo.
struct Frames {
    static constexpr std::string_view kType = "frames";
    std::int64_t upTo = 0;
    int side = int(kAbsent);
    template <class F>
    void fields(F& field) {
        field("upTo", upTo, kFrameRange);
        field("side", side, kFromSideRange);
    }
    bool operator==(const Frames&) const = default;
};

// The input delay grows to `frames` for every tap made from tapping frame
// `from` on, on both devices (where two proposals cross, the larger holds).
// A game sends it when it keeps waiting for the other side's taps; `from`
// lies past every frame the sender has closed, so neither side has tapped
// there yet (engine/net/LockstepClock.h).
struct Delay {
    static constexpr std::string_view kType = "delay";
    std::int64_t from = 0;
    int frames = kMinInputDelay;
    int side = int(kAbsent);
    template <class F>
    void fields(F& field) {
        field("from", from, kFrameRange);
        field("frames", frames, kDelayRange);
        field("side", side, kFromSideRange);
    }
    bool operator==(const Delay&) const = default;
};

// Game to relay: the hash of the match's state after `frame`.
struct Hash {
    static constexpr std::string_view kType = "hash";
    std::int64_t frame = 0;
    std::uint64_t value = 0;
    template <class F>
    void fields(F& field) {
        field("frame", frame, kFrameRange);
        field("value", value);
    }
    bool operator==(const Hash&) const = default;
};

struct Emoji {
    static constexpr std::string_view kType = "emoji";
    int index = 0;
    int side = int(kAbsent);
    template <class F>
    void fields(F& field) {
        field("index", index, kEmojiRange);
        field("side", side, kFromSideRange);
    }
    bool operator==(const Emoji&) const = default;
};

// The sender leaves the match: at its end, or to give up.
struct Leave {
    static constexpr std::string_view kType = "leave";
    int side = int(kAbsent);
    template <class F>
    void fields(F& field) {
        field("side", side, kFromSideRange);
    }
    bool operator==(const Leave&) const = default;
};

// Relay to game, last: why the relay closes the connection. `code` is one
// of the Bye::k* words, for the game to act on; `reason` is for the player.
struct Bye {
    static constexpr std::string_view kType = "bye";
    static constexpr std::string_view kVersion = "version";
    static constexpr std::string_view kRefused = "refused";
    static constexpr std::string_view kNoRoom = "no_room";
    static constexpr std::string_view kRoomFull = "room_full";
    static constexpr std::string_view kLeft = "left";
    static constexpr std::string_view kForfeit = "forfeit";
    static constexpr std::string_view kOutOfStep = "out_of_step";
    static constexpr std::string_view kExpired = "expired";
    static constexpr std::string_view kReplaced = "replaced";
    static constexpr std::string_view kShutdown = "shutdown";
    std::string code;
    std::string reason;
    template <class F>
    void fields(F& field) {
        field("code", code, Text::Word);
        field("reason", reason, Text::Words);
    }
    bool operator==(const Bye&) const = default;
};

// Either end may ask; the other answers with a pong of the same id.
struct Ping {
    static constexpr std::string_view kType = "ping";
    std::uint64_t id = 0;
    template <class F>
    void fields(F& field) {
        field("id", id);
    }
    bool operator==(const Ping&) const = default;
};

struct Pong {
    static constexpr std::string_view kType = "pong";
    std::uint64_t id = 0;
    template <class F>
    void fields(F& field) {
        field("id", id);
    }
    bool operator==(const Pong&) const = default;
};

using Message = std::variant<Hello, Welcome, Create, Join, Quick, Rejoin, Room, Start, Input, Frames, Delay, Hash,
                             Emoji, Leave, Bye, Ping, Pong>;

struct Refusal {
    enum class Kind {
        None,
        TooLong,
        NotJson,
        NotAMessage,
        OtherVersion,
        UnknownType,
        MissingField,
        WrongType,
        OutOfRange,
        UnknownField
    };
    Kind kind = Kind::None;
    std::string text;
    // With OtherVersion: the version the message gave.
    std::int64_t version = 0;
};

struct Decoded {
    std::optional<Message> message;  // set when the text was a message
    Refusal refusal;                 // why not, when it was not
};

std::string encode(const Message& message);
Decoded decode(std::string_view text) noexcept;
std::string_view typeOf(const Message& message);

}  // namespace engine::net
