/*
 * Talks to a relay core as its connected games would, and checks what the core sends back, which
 * connections it closes and what it leaves in the room store. Messages go in as encoded text, and
 * the deliveries are sorted into one inbox per connection, which a look decodes and empties, so an
 * assertion sees only what came since the look before. Closings are remembered for the whole test.
 * Time stands still unless a test moves the clock, and what depends on time passing is mostly set
 * off by an explicit tick. A game has to be greeted, its pings answered, before a match with it
 * can start.
 */
#include "relay/RelayCore.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/net/RoomCode.h"
#include "relay/MemoryRoomStore.h"

namespace {

namespace net = engine::net;
using relay::ClientId;
using relay::RelayCore;
using namespace std::chrono_literals;

// Serves as the core's version and as the one greet() says in its hello. The version test spells
// it out in the reason it expects, so the two change together.
constexpr const char* kVersion = "0.1.0";

// The core with a clock the test moves and a plain counter for entropy
// (the real relay's is the kernel's).
class RelayCoreTest : public ::testing::Test {
protected:
    // The counter wraps as unsigned arithmetic and begins at the same value for each test, so the
    // core draws the same numbers on every run while successive draws still differ.
    RelayCoreTest()
        : core_(
              store_, [this] { return now_; }, [this] { return draws_ += 0x9e3779b9u; }, kVersion) {}

    // What each connection was sent since the last look, decoded.
    std::vector<net::Message> sent(ClientId id) {
        // Needed for tests that call the core directly (connect, tick, disconnect, shutdown):
        // those calls leave their deliveries in the core until someone collects.
        collect();
        std::vector<net::Message> messages;
        for (const relay::Delivery& delivery : inbox_[id]) {
            const net::Decoded decoded = net::decode(delivery.text);
            EXPECT_TRUE(decoded.message.has_value()) << delivery.text;
            if (decoded.message) messages.push_back(*decoded.message);
        }
        // Emptied so the next look starts fresh. What closed() reports is kept apart and outlives
        // this.
        inbox_[id].clear();
        return messages;
    }

    // Empties the whole inbox, not just its last message: whatever came earlier is gone
    // afterwards. Use sent() where the order or the number of messages matters. On a mismatch it
    // records a failure and returns a default T, so the test runs on.
    template <class T>
    T last(ClientId id) {
        const std::vector<net::Message> messages = sent(id);
        EXPECT_FALSE(messages.empty()) << "nothing sent to " << id;
        if (messages.empty() || !std::holds_alternative<T>(messages.back())) {
            ADD_FAILURE() << "the last message to " << id << " is no " << T::kType;
            return T{};
        }
        return std::get<T>(messages.back());
    }

    // Stays true once a close was seen, and leaves the inbox alone, so the bye can still be read
    // afterwards. A test that needs an open connection takes a new id.
    bool closed(ClientId id) {
        collect();
        return closed_.count(id) != 0;
    }

    // The message passes through the text encoding, so the core parses it as it would parse a
    // game's.
    void say(ClientId id, const net::Message& message) {
        core_.receive(id, net::encode(message));
        collect();
    }

    // Connects, says hello and answers the relay's pings after roundTrip each.
    void greet(ClientId id, std::chrono::milliseconds roundTrip, const std::string& address = {}) {
        // The address is what the core counts wrong codes against; most tests leave it empty.
        core_.connect(id, address);
        say(id, net::Hello{kVersion});
        // The next ping is expected only after the pong to the last one. The shared clock moves
        // for every sample, so each greeting also ages whatever rooms and matches the test already
        // has.
        for (int answered = 0; answered < RelayCore::kRoundTripSamples; ++answered) {
            const auto ping = last<net::Ping>(id);
            now_ += roundTrip;
            say(id, net::Pong{ping.id});
        }
    }

    // Two games in a started match: 1 made the room, 2 joined it.
    std::string pair(ClientId one, ClientId two) {
        // Both are greeted before the room exists, so the join itself starts the match and both
        // start messages are there to read when it returns. The joiner gets its room first and
        // then its start, which is why the last message is the one to take.
        greet(one, 20ms);
        greet(two, 20ms);
        say(one, net::Create{});
        const std::string code = last<net::Room>(one).code;
        say(two, net::Join{code});
        start_[one] = last<net::Start>(one);
        start_[two] = last<net::Start>(two);
        return code;
    }

    // Time passes in ticks of a second; the game answers the relay's pings.
    void waitAnswering(ClientId id, std::chrono::seconds span) {
        // Other connections' pings go unanswered meanwhile, and everything sent to this one is
        // consumed, a bye included. A test that wants to read the bye makes the final step itself.
        for (auto waited = 0s; waited < span; waited += 1s) {
            now_ += 1s;
            core_.tick();
            for (const net::Message& message : sent(id)) {
                if (const auto* ping = std::get_if<net::Ping>(&message)) say(id, net::Pong{ping->id});
            }
        }
    }

    // The close is noted before the delivery is moved into the inbox, because the move may empty
    // its reason. A closing delivery is kept like the others, so its text can be read as the bye.
    void collect() {
        for (relay::Delivery& delivery : core_.takeDeliveries()) {
            if (delivery.close) closed_[delivery.to] = delivery.closeReason;
            inbox_[delivery.to].push_back(std::move(delivery));
        }
    }

    // Declared before the core, as are the clock and the counter: members are built in this order,
    // and the core is handed the store and functions that read the other two.
    relay::MemoryRoomStore store_;
    relay::TimePoint now_{};
    std::uint32_t draws_ = 0;
    RelayCore core_;
    std::map<ClientId, std::vector<relay::Delivery>> inbox_;
    std::map<ClientId, std::string> closed_;
    // Filled by pair(). Holds each game's seed, key and delay for tests that rejoin or reckon with
    // the delay.
    std::map<ClientId, net::Start> start_;
};

TEST_F(RelayCoreTest, CreateAndJoinStartBothWithOneSeedOppositeSidesAndTheDelayOfTheirRoundTrips) {
    greet(1, 40ms);
    greet(2, 60ms);
    say(1, net::Create{});
    const std::string code = last<net::Room>(1).code;
    ASSERT_EQ(net::RoomCode::normalise(code), code);
    say(2, net::Join{code});
    const std::vector<net::Message> toTwo = sent(2);
    ASSERT_EQ(toTwo.size(), 2u);
    EXPECT_EQ(toTwo[0], net::Message(net::Room{code}));

    const auto first = last<net::Start>(1);
    const auto second = std::get<net::Start>(toTwo[1]);
    EXPECT_EQ(first.seed, second.seed);
    EXPECT_EQ(first.side, 1);
    EXPECT_EQ(second.side, 2);
    // The two round trips are added: 40 + 60 = 100 ms.
    EXPECT_EQ(first.delay, net::inputDelayFrames(100.0));
    EXPECT_EQ(second.delay, first.delay);
    EXPECT_EQ(first.startFrame, 0);
    // A key proves which side is coming back, so the two sides cannot share one.
    EXPECT_NE(first.key, second.key);
}

TEST_F(RelayCoreTest, TheMatchWaitsForEveryRoundTripBeforeItStarts) {
    greet(1, 20ms);
    // Not greet(), which would answer every ping: here the first has to stay open while the join
    // arrives.
    core_.connect(2);
    say(2, net::Hello{kVersion});
    say(1, net::Create{});
    const std::string code = last<net::Room>(1).code;
    const auto ping = last<net::Ping>(2);
    say(2, net::Join{code});
    // Game 1's room message was already read above, so an empty inbox means no start has gone out
    // although both players are in the room.
    EXPECT_EQ(sent(1).size(), 0u);
    now_ += 500ms;
    say(2, net::Pong{ping.id});
    // Counts from 1 because one pong has been given. The rest come back with the clock standing
    // still, as round trips of 0 ms, so only the slowest sample can account for the 500.
    for (int answered = 1; answered < RelayCore::kRoundTripSamples; ++answered) {
        say(2, net::Pong{last<net::Ping>(2).id});
    }
    // The slowest round trip of each counts: 500 and 20 ms.
    EXPECT_EQ(last<net::Start>(1).delay, net::inputDelayFrames(520.0));
}

TEST_F(RelayCoreTest, QuickPairsWithWhoeverWaitsAndTheOneWhoWaitedIsSideOne) {
    for (ClientId id : {1, 2, 3}) greet(id, 20ms);
    say(1, net::Quick{});
    const std::string code = last<net::Room>(1).code;
    say(2, net::Quick{});
    EXPECT_EQ(last<net::Start>(1).side, 1);
    EXPECT_EQ(last<net::Start>(2).side, 2);
    say(3, net::Quick{});
    // The first room has both its players by now, so the third game gets a room of its own and
    // waits there.
    EXPECT_NE(last<net::Room>(3).code, code);
    EXPECT_FALSE(closed(3));
}

TEST_F(RelayCoreTest, ForwardsTapsFramesDelaysAndEmojiWithTheSendersSideAndLeaveEndsBoth) {
    pair(1, 2);
    // The tap for frame 5 goes before the message that closes frames up to 6; after it, the tap
    // would come too late. Games send side 0, and the relay puts the sender's side in its place.
    say(1, net::Input{5, 3, 0});
    say(1, net::Frames{6, 0});
    say(1, net::Delay{8, 5, 0});
    say(2, net::Emoji{4, 0});
    say(2, net::Input{9, 0, 0});
    const std::vector<net::Message> toTwo = sent(2);
    ASSERT_EQ(toTwo.size(), 3u);
    EXPECT_EQ(toTwo[0], net::Message(net::Input{5, 3, 1}));
    EXPECT_EQ(toTwo[1], net::Message(net::Frames{6, 1}));
    EXPECT_EQ(toTwo[2], net::Message(net::Delay{8, 5, 1}));
    const std::vector<net::Message> toOne = sent(1);
    ASSERT_EQ(toOne.size(), 2u);
    EXPECT_EQ(toOne[0], net::Message(net::Emoji{4, 2}));
    EXPECT_EQ(toOne[1], net::Message(net::Input{9, 0, 2}));

    // The other side hears who left before the bye that ends its connection. The room goes from
    // the store too, so nobody can rejoin it.
    say(2, net::Leave{});
    const std::vector<net::Message> last = sent(1);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0], net::Message(net::Leave{2}));
    EXPECT_EQ(std::get<net::Bye>(last[1]).code, net::Bye::kLeft);
    EXPECT_TRUE(closed(1));
    EXPECT_TRUE(closed(2));
    EXPECT_TRUE(store_.codes().empty());
}

// The offending message is kept as text because some cases, an unknown type or another protocol
// number, are no message that could be encoded.
struct RefusalCase {
    const char* name;
    std::vector<net::Message> before;  // said by game 1 after the pair started
    std::string text;                  // then this
    std::string_view byeCode;
    const char* says;
};

TEST_F(RelayCoreTest, WhatAGameMayNotSayEndsItsConnectionWithAReason) {
    // Closing is inclusive: after Frames{10} a tap for frame 10 is already too late, and Frames{9}
    // would reopen a frame.
    const std::vector<RefusalCase> cases = {
        {"a tap for a closed frame",
         {net::Frames{10, 0}},
         net::encode(net::Input{10, 1, 0}),
         net::Bye::kRefused,
         "closed"},
        {"frames going back", {net::Frames{10, 0}}, net::encode(net::Frames{9, 0}), net::Bye::kRefused, "came after"},
        {"a delay reaching back to where the other may tap",
         {net::Frames{10, 0}},
         net::encode(net::Delay{11, 6, 0}),
         net::Bye::kRefused,
         "were closed"},
        {"a message the relay sends", {}, net::encode(net::Welcome{"1.0"}), net::Bye::kRefused, "cannot send welcome"},
        {"not a message", {}, "{\"v\":1,\"type\":\"warp\"}", net::Bye::kRefused, "warp"},
        {"another protocol", {}, "{\"v\":7,\"type\":\"leave\"}", net::Bye::kVersion, "protocol 7"},
    };
    // Each case takes two new ids, since a closed connection stays marked as closed and the
    // surviving opponent of an earlier case is still connected.
    ClientId next = 1;
    for (const RefusalCase& c : cases) {
        const ClientId one = next++;
        const ClientId two = next++;
        pair(one, two);
        for (const net::Message& message : c.before) say(one, message);
        sent(two);
        core_.receive(one, c.text);
        const auto bye = last<net::Bye>(one);
        EXPECT_EQ(bye.code, c.byeCode) << c.name;
        EXPECT_NE(bye.reason.find(c.says), std::string::npos) << c.name << ": " << bye.reason;
        EXPECT_TRUE(closed(one)) << c.name;
        // The other side plays on: its opponent may come back.
        EXPECT_FALSE(closed(two)) << c.name;
    }
}

TEST_F(RelayCoreTest, AGameOfAnotherVersionIsToldSoInWords) {
    core_.connect(1);
    say(1, net::Hello{"0.0.9"});
    EXPECT_EQ(last<net::Bye>(1).reason, "This game is version 0.0.9; the relay speaks 0.1.0. Update the game.");
    EXPECT_EQ(closed_[1], net::Bye::kVersion);
    // A game that skips the hello is refused at its first request.
    core_.connect(2);
    say(2, net::Create{});
    EXPECT_EQ(last<net::Bye>(2).code, net::Bye::kRefused);
}

TEST_F(RelayCoreTest, AJoinNeedsARoomThatWaitsForItsSecondPlayer) {
    const std::string code = pair(1, 2);
    greet(3, 20ms);
    say(3, net::Join{code});
    EXPECT_EQ(last<net::Bye>(3).code, net::Bye::kRoomFull);
    greet(4, 20ms);
    // Picks a code that differs from the one in use, whatever the core drew, so the room surely
    // does not exist.
    say(4, net::Join{code == "222222" ? "333333" : "222222"});
    EXPECT_EQ(last<net::Bye>(4).code, net::Bye::kNoRoom);
}

TEST_F(RelayCoreTest, AnUnusedCodeExpiresAfterTenMinutes) {
    greet(1, 20ms);
    say(1, net::Create{});
    const std::string code = last<net::Room>(1).code;
    waitAnswering(1, RelayCore::kCodeLifetime - 1s);
    EXPECT_FALSE(closed(1)) << "a game that answers the relay's pings is not idle";
    // Brings the room to exactly its lifetime, which is enough to expire it. Done by hand because
    // waitAnswering() would swallow the bye.
    now_ += 1s;
    core_.tick();
    EXPECT_EQ(last<net::Bye>(1).code, net::Bye::kExpired);
    greet(2, 20ms);
    say(2, net::Join{code});
    EXPECT_EQ(last<net::Bye>(2).code, net::Bye::kNoRoom);
}

TEST_F(RelayCoreTest, AGameThatComesBackGetsTheRoomsLogFromFrameZeroAndPlaysOn) {
    const std::string code = pair(1, 2);
    say(1, net::Input{4, 1, 0});
    say(2, net::Input{6, 2, 0});
    say(1, net::Frames{8, 0});
    say(2, net::Frames{8, 0});
    say(1, net::Frames{20, 0});
    say(2, net::Frames{15, 0});
    // The delay grew during the match: the game that comes back plays on with it.
    say(2, net::Delay{17, 9, 0});
    core_.disconnect(1);
    // Sent while side 1 is away: it has to be in the log for the game that returns.
    say(2, net::Input{18, 4, 0});
    sent(2);

    greet(3, 20ms);
    say(3, net::Rejoin{code, 1, start_[2].key});
    EXPECT_EQ(last<net::Bye>(3).code, net::Bye::kNoRoom) << "side 2's key opens no door to side 1";
    greet(4, 20ms);
    say(4, net::Rejoin{code, 1, start_[1].key});
    const std::vector<net::Message> replay = sent(4);
    // The start carries the grown delay, 9, so no delay message is replayed. Its frame, 16, is one
    // past 15, the lower of the closed frames 20 and 15.
    const net::Start again{start_[1].seed, 1, 9, 16, start_[1].key};
    // Taps of both sides come first, the returning game's own among them, then one closing message
    // a side with its latest frame. Closing first would make the taps too late to play.
    const std::vector<net::Message> expected = {
        net::Room{code},   again, net::Input{4, 1, 1}, net::Input{6, 2, 2}, net::Input{18, 4, 2}, net::Frames{20, 1},
        net::Frames{15, 2}};
    EXPECT_EQ(replay, expected);

    // Frame 25 lies past the 20 that side 1 had closed before it dropped; the new connection takes
    // over that limit.
    say(4, net::Input{25, 0, 0});
    EXPECT_EQ(last<net::Input>(2), (net::Input{25, 0, 1}));
    say(2, net::Emoji{1, 0});
    EXPECT_EQ(last<net::Emoji>(4), (net::Emoji{1, 2}));
}

TEST_F(RelayCoreTest, FramesGoOnAtOnceAndReachTheStoreOnlyEveryFewTenthsOfASecond) {
    const std::string code = pair(1, 2);
    // Makes a write due, so the first frames below go to the store at once and the second fall
    // inside the interval.
    now_ += RelayCore::kSaveEvery;
    say(1, net::Frames{8, 0});
    say(1, net::Frames{12, 0});
    EXPECT_EQ(last<net::Frames>(2), (net::Frames{12, 1}));
    EXPECT_EQ(store_.find(code)->upTo[0], 8) << "the first frames after a while are written, the next wait";
    now_ += RelayCore::kSaveEvery;
    core_.tick();
    EXPECT_EQ(store_.find(code)->upTo[0], 12);
    // The far-frame limit counts the frames held here, not the store's.
    say(2, net::Frames{12, 0});
    // Twice the starting delay past side 2's frame 12 is still accepted. Measured from an older
    // frame of side 2, the same number would lie further ahead.
    say(1, net::Frames{12 + 2 * start_[1].delay, 0});
    EXPECT_FALSE(closed(1));
}

TEST_F(RelayCoreTest, TheOneStillThereWinsByForfeitWhenTheOtherStaysAwayTwentySeconds) {
    pair(1, 2);
    core_.disconnect(2);
    now_ += RelayCore::kRejoinWindow - 1s;
    core_.tick();
    EXPECT_FALSE(closed(1));
    // The window ends on the full time, not after it: one second less left the match standing.
    now_ += 1s;
    core_.tick();
    EXPECT_EQ(last<net::Bye>(1).code, net::Bye::kForfeit);
    EXPECT_TRUE(store_.codes().empty());
}

TEST_F(RelayCoreTest, HashesThatDifferEndTheMatchForBothOutOfStep) {
    pair(1, 2);
    say(1, net::Hash{60, 77});
    say(2, net::Hash{60, 77});
    // The second game's hash for frame 120 has nothing to be compared with yet, so nothing happens
    // until the first game sends its own.
    say(2, net::Hash{120, 5});
    EXPECT_FALSE(closed(1));
    say(1, net::Hash{120, 6});
    for (ClientId id : {1, 2}) {
        const auto bye = last<net::Bye>(id);
        EXPECT_EQ(bye.code, net::Bye::kOutOfStep);
        EXPECT_EQ(bye.reason, "The match went out of step");
    }
}

TEST_F(RelayCoreTest, ShutdownSaysByeToEveryGame) {
    pair(1, 2);
    // Game 3 is in no room, and is told as well.
    greet(3, 20ms);
    core_.shutdown();
    for (ClientId id : {1, 2, 3}) {
        EXPECT_EQ(last<net::Bye>(id).code, net::Bye::kShutdown);
        EXPECT_EQ(closed_[id], net::Bye::kShutdown);
    }
    // The core lets go of its clients itself, without a disconnect call for each.
    EXPECT_EQ(core_.clientCount(), 0u);
}

TEST_F(RelayCoreTest, FramesAndHashesThatMoveTheMatchOnCountForNoRateButOtherMessagesDo) {
    pair(1, 2);
    // Both games catch up 300 frames at once, each frame closed and hashed.
    for (std::int64_t frame = 1; frame <= 300; ++frame) {
        // The games take turns frame by frame, so neither runs far ahead of the other and only the
        // rate is under test. The clock does not move during the loop.
        for (const ClientId id : {ClientId{1}, ClientId{2}}) {
            say(id, net::Frames{frame, 0});
            say(id, net::Hash{frame, 7});
        }
    }
    ASSERT_FALSE(closed(1));
    ASSERT_FALSE(closed(2));
    now_ += 1s;  // past the second of the greeting's messages
    // Exactly the allowed number passes; the one after it ends the connection.
    for (int i = 0; i < relay::RelayLimits::kMessagesPerSecond; ++i) say(1, net::Emoji{1, 0});
    EXPECT_FALSE(closed(1));
    say(1, net::Emoji{1, 0});
    EXPECT_EQ(last<net::Bye>(1).code, relay::Over::kFlood);
    EXPECT_FALSE(closed(2));
    now_ += 1s;
    for (int i = 0; i < relay::RelayLimits::kMessagesPerSecond; ++i) say(2, net::Emoji{1, 0});
    EXPECT_FALSE(closed(2)) << "the count starts again each second";
}

TEST_F(RelayCoreTest, AnAddressThatGuessesTooManyCodesIsRefusedForAMinuteAndOthersAreNot) {
    ClientId id = 1;
    for (int guess = 1; guess <= relay::RelayLimits::kWrongCodes; ++guess, ++id) {
        // A wrong code ends the connection, so each guess needs a new one. The count therefore has
        // to follow the address.
        greet(id, 20ms, "10.0.0.1");
        say(id, net::Join{"222222"});
        // The guess that reaches the limit is itself answered with the refusal; those before it
        // hear only that there is no such room.
        EXPECT_EQ(last<net::Bye>(id).code,
                  guess < relay::RelayLimits::kWrongCodes ? net::Bye::kNoRoom : relay::Over::kGuessing);
    }
    // The refusal comes on connecting, before any hello. greet() would fail here, as it waits for
    // a ping.
    core_.connect(id, "10.0.0.1");
    EXPECT_EQ(last<net::Bye>(id++).code, relay::Over::kGuessing);
    greet(id, 20ms, "10.0.0.2");
    EXPECT_FALSE(closed(id++));
    now_ += relay::RelayLimits::kRefusedFor;
    core_.tick();
    greet(id, 20ms, "10.0.0.1");
    EXPECT_FALSE(closed(id));
}

}  // namespace
