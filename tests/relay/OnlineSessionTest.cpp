// Two games' sessions play through the relay's rules in one process: every
// message crosses as text, each way, through in-order links with a latency
// of their own, under one clock the test moves a millisecond at a time.
#include "engine/net/OnlineSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/RoomCode.h"
#include "relay/MemoryRoomStore.h"
#include "relay/RelayCore.h"

namespace {

namespace net = engine::net;
using net::OnlineSession;
using State = OnlineSession::State;
using namespace std::chrono_literals;

constexpr const char* kVersion = "0.1.0";

// Text in flight one way, in the order it was sent.
struct Link {
    struct Letter {
        int at;
        std::string text;
    };
    std::deque<Letter> letters;
    bool held = false;  // nothing arrives while held

    void post(int now, int latency, std::string text) {
        const int after = letters.empty() ? 0 : letters.back().at;
        letters.push_back({std::max(now + latency, after), std::move(text)});
    }
    template <class F>
    void deliver(int now, F&& to) {
        while (!held && !letters.empty() && letters.front().at <= now) {
            const std::string text = std::move(letters.front().text);
            letters.pop_front();
            to(text);
        }
    }
};

constexpr std::uint64_t kHashStart = 1469598103934665603u;

// One game: its session, its links to and from the relay, and what it played
// since the match last started (and before, when it started again).
struct Game {
    Game(relay::ClientId client, std::string version, OnlineSession::Entry entry, const OnlineSession::Clock& clock)
        : id(client), session(std::move(version), entry, clock) {}
    relay::ClientId id;
    OnlineSession session;
    Link up;
    Link down;
    int starts = 0;
    int startedAt = 0;
    std::int64_t paced = 0;  // frames run at the display's pace since the start
    std::map<std::int64_t, std::vector<net::LockstepTap>> played;
    std::map<std::int64_t, std::vector<net::LockstepTap>> before;
    std::uint64_t hash = kHashStart;
    bool paused = false;  // the game runs no frames
};

// A latency drawn for each message: before the start (when the relay
// measures round trips) and during the match.
struct Latency {
    int greeting = 5;
    int min = 5;
    int max = 5;
};

class OnlineSessionTest : public ::testing::Test {
protected:
    OnlineSessionTest()
        : relay_(
              store_, [this] { return time(); }, [this] { return draws_ += 0x9e3779b9u; }, kVersion) {}

    relay::TimePoint time() const { return relay::TimePoint{} + std::chrono::milliseconds(now_); }

    Game& open(OnlineSession::Entry entry, std::string version = kVersion) {
        const relay::ClientId id = nextId_++;
        auto& game = games_[id];
        game = std::make_unique<Game>(id, std::move(version), entry, [this] { return time(); });
        relay_.connect(id);
        flush(*game);
        return *game;
    }

    int latency(const Game& game) {
        if (!game.session.playing()) return latency_.greeting;
        return std::uniform_int_distribution<int>(latency_.min, latency_.max)(dice_);
    }

    void flush(Game& game) {
        for (const net::Message& message : game.session.takeOutgoing()) {
            game.up.post(now_, latency(game), net::encode(message));
        }
    }

    void collect() {
        for (relay::Delivery& delivery : relay_.takeDeliveries()) {
            Game& game = *games_.at(delivery.to);
            game.down.post(now_, latency(game), std::move(delivery.text));
        }
    }

    // A match that starts (again) runs from frame 0, at the display's pace
    // from now.
    void begin(Game& game) {
        game.starts = game.session.startCount();
        game.before = std::exchange(game.played, {});
        game.hash = kHashStart;
        game.startedAt = now_;
        game.paced = 0;
    }

    // The display's pace: the n-th frame is due n/60 s after the start, and
    // one behind runs up to three frames a millisecond; the session's
    // framesBehind() more run at once. Taps at random on its own lanes, in
    // wall time. A game whose field ended (endAt_) leaves.
    void run(Game& game) {
        if (!game.session.playing() || game.paused) return;
        if (game.session.startCount() != game.starts) begin(game);
        const std::int64_t due = std::int64_t(now_ - game.startedAt) * net::kLockstepFps / 1000;
        const std::int64_t paced = std::clamp<std::int64_t>(due + 1 - game.paced, 0, 3);
        const std::int64_t budget = paced + game.session.framesBehind();
        // A player taps in wall time, about ten times a second, not once for
        // so many frames: a game catching up runs many.
        if (std::uniform_int_distribution<int>(0, 99)(dice_) == 0) {
            game.session.tap(std::uniform_int_distribution<int>(0, 4)(dice_));
        }
        for (std::int64_t ran = 0; ran < budget; ++ran) {
            if (endAt_ && game.session.frame() > *endAt_) break;
            const std::int64_t frame = game.session.frame();
            const auto taps = game.session.advance();
            if (!taps) break;
            if (ran < paced) ++game.paced;
            game.played[frame] = *taps;
            for (const net::LockstepTap& tap : *taps)
                game.hash = (game.hash ^ std::uint64_t(tap.lane + 8 * tap.side)) * 1099511628211u;
            if (OnlineSession::hashDue(frame)) game.session.hashAfter(frame, game.hash ^ std::uint64_t(frame));
            if (endAt_ && frame == *endAt_) game.session.leave();
        }
    }

    void step() {
        ++now_;
        for (auto& entry : games_) {
            Game& game = *entry.second;
            game.up.deliver(now_, [&](const std::string& text) { relay_.receive(game.id, text); });
            collect();
            game.down.deliver(now_, [&](const std::string& text) { game.session.receive(text); });
            run(game);
            flush(game);
        }
        if (now_ % 1000 == 0) relay_.tick();
        collect();
    }

    void runFor(int ms) {
        for (int i = 0; i < ms; ++i) step();
    }

    // Steps until `done` holds, for a second at most.
    template <class F>
    void runUntil(F&& done) {
        for (int i = 0; i < 1000 && !done(); ++i) step();
    }

    // A game that made a room and one that joined it, their match started.
    std::pair<Game&, Game&> startMatch() {
        Game& one = open(net::Create{});
        runUntil([&] { return !one.session.room().empty(); });
        Game& two = open(net::Join{one.session.room()});
        runUntil([&] { return one.session.playing() && two.session.playing(); });
        EXPECT_TRUE(one.session.playing() && two.session.playing());
        return {one, two};
    }

    // The game's connection goes, and what was in flight with it.
    void drop(Game& game) {
        relay_.disconnect(game.id);
        game.up.letters.clear();
        game.down.letters.clear();
        game.session.connectionLost();
    }

    // The game comes back on a new connection.
    void reconnect(Game& game) {
        ASSERT_TRUE(game.session.reconnecting());
        auto entry = games_.extract(game.id);
        game.id = entry.key() = nextId_++;
        games_.insert(std::move(entry));
        relay_.connect(game.id);
        ASSERT_TRUE(game.session.reconnect());
        flush(game);
    }

    // Every frame both games ran, played alike on both; the frames compared.
    std::int64_t expectSamePlay(const Game& one, const Game& two) {
        const std::int64_t both = std::min(one.session.frame(), two.session.frame());
        for (std::int64_t frame = 0; frame < both; ++frame) {
            EXPECT_EQ(one.played.at(frame), two.played.at(frame)) << "frame " << frame;
            if (one.played.at(frame) != two.played.at(frame)) break;
        }
        return both;
    }

    static int tapCount(const std::map<std::int64_t, std::vector<net::LockstepTap>>& played) {
        int taps = 0;
        for (const auto& [frame, now] : played) taps += int(now.size());
        return taps;
    }

    relay::MemoryRoomStore store_;
    int now_ = 0;
    std::uint32_t draws_ = 0;
    relay::RelayCore relay_;
    std::map<relay::ClientId, std::unique_ptr<Game>> games_;
    relay::ClientId nextId_ = 1;
    Latency latency_;
    std::mt19937 dice_{7};
    // The frame on which the field ends, when the test plays to an end.
    std::optional<std::int64_t> endAt_;
};

TEST_F(OnlineSessionTest, CreateAndJoinOrTwoQuicksStartWithOneSeedAndOppositeSides) {
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick" : "create and join");
        Game& one = quick ? open(net::Quick{}) : open(net::Create{});
        runFor(100);
        ASSERT_EQ(one.session.room().size(), net::RoomCode::kLength);
        EXPECT_EQ(one.session.state(), State::Waiting);
        EXPECT_EQ(one.session.text(), OnlineSession::kWaitingText);
        Game& two = quick ? open(net::Quick{}) : open(net::Join{one.session.room()});
        runFor(100);
        ASSERT_TRUE(one.session.playing());
        ASSERT_TRUE(two.session.playing());
        EXPECT_EQ(two.session.room(), one.session.room());
        EXPECT_EQ(one.session.seed(), two.session.seed());
        EXPECT_EQ(one.session.side(), 1);
        EXPECT_EQ(two.session.side(), 2);
        EXPECT_EQ(one.session.state(), State::Playing);
        const auto rejoin = two.session.rejoinMessage();
        ASSERT_TRUE(rejoin);
        EXPECT_EQ(rejoin->code, one.session.room());
        EXPECT_EQ(rejoin->side, 2);
        EXPECT_EQ(rejoin->key.size(), net::kKeyLength);
        one.session.sendEmoji(3);
        runFor(100);
        EXPECT_EQ(two.session.takeEmoji(), std::vector<int>{3});
        one.session.leave();
        runFor(100);
        EXPECT_EQ(two.session.ending()->code, net::Bye::kLeft);
    }
}

struct LinkCase {
    const char* name;
    Latency latency;
    bool grows;  // the match's links are slower than the round trips measured
};

class OnlineLinksTest : public OnlineSessionTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(OnlineLinksTest, BothGamesPlayTheSameTapsAtTheSameFrames) {
    latency_ = GetParam().latency;
    auto [one, two] = startMatch();
    const int startDelay = one.session.delay();
    runFor(60'000);
    ASSERT_EQ(one.session.state(), State::Playing) << one.session.text();
    ASSERT_EQ(two.session.state(), State::Playing) << two.session.text();
    const std::int64_t both = std::min(one.session.frame(), two.session.frame());
    ASSERT_GT(both, 3000) << "the match fell behind";
    int taps = 0;
    for (std::int64_t frame = 0; frame < both; ++frame) {
        ASSERT_EQ(one.played.at(frame), two.played.at(frame)) << "frame " << frame;
        taps += int(one.played.at(frame).size());
    }
    EXPECT_GT(taps, 300);
    EXPECT_EQ(one.session.delay(), two.session.delay());
    if (GetParam().grows) {
        EXPECT_GT(one.session.delay(), startDelay);
    } else {
        EXPECT_EQ(one.session.delay(), startDelay);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, OnlineLinksTest,
                         ::testing::Values(LinkCase{"Steady", {20, 20, 20}, false},
                                           LinkCase{"SlowerThanMeasured", {5, 40, 90}, true}),
                         [](const ::testing::TestParamInfo<LinkCase>& link) { return std::string(link.param.name); });

TEST_F(OnlineSessionTest, SilenceShowsTheWaitingTextUntilWordComesAndTheRelaySaysWhoWinsByForfeit) {
    auto [one, two] = startMatch();
    runFor(1000);
    ASSERT_EQ(one.session.state(), State::Playing);
    two.up.held = true;
    runFor(2900);
    EXPECT_EQ(one.session.state(), State::Playing);
    runFor(200);
    EXPECT_EQ(one.session.state(), State::Waiting);
    EXPECT_EQ(one.session.text(), OnlineSession::kWaitingText);
    two.up.held = false;
    runFor(200);
    EXPECT_EQ(one.session.state(), State::Playing);
    EXPECT_EQ(one.session.text(), "");

    relay_.disconnect(two.id);
    runFor(21'000);
    EXPECT_EQ(one.session.state(), State::Ended);
    ASSERT_TRUE(one.session.ending());
    EXPECT_EQ(one.session.ending()->code, net::Bye::kForfeit);
    EXPECT_NE(one.session.text().find("win by forfeit"), std::string::npos);
}

TEST_F(OnlineSessionTest, EveryEndIsReportedInWords) {
    struct Case {
        const char* name;
        std::string_view code;
        const char* says;
        State state;
    };
    const auto ended = [](const Game& game, const Case& c) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(game.session.ending());
        EXPECT_EQ(game.session.ending()->code, c.code);
        EXPECT_NE(game.session.text().find(c.says), std::string::npos) << game.session.text();
        EXPECT_EQ(game.session.state(), c.state);
    };

    Game& stale = open(net::Quick{}, "0.0.9");
    runFor(50);
    ended(stale, {"another game version", net::Bye::kVersion, "Update the game", State::Ended});

    auto [one, two] = startMatch();
    runFor(500);
    two.session.leave();
    runFor(50);
    ended(one, {"the other left", net::Bye::kLeft, "The other player left", State::Ended});
    EXPECT_TRUE(one.session.otherLeft());
    EXPECT_FALSE(one.session.canRun()) << "a match given up runs out of frames here";
    ended(two, {"this one left", net::Bye::kLeft, "You left", State::Ended});

    // A tap for a frame the other side already closed would be played here
    // and not there: this game leaves, and the relay ends both.
    auto [three, four] = startMatch();
    runFor(500);
    three.session.receive(net::Message(net::Input{0, 1, 2}));
    runFor(100);
    ended(three, {"a tap it cannot play", OnlineSession::kFault, "could not", State::Ended});
    ended(four, {"the other broke off", net::Bye::kLeft, "The other player left", State::Ended});

    Game& far = open(net::Create{});
    far.session.receive(std::string_view(R"({"v":2,"type":"welcome","version":"9"})"));
    ended(far, {"another protocol", net::Bye::kVersion, "protocol 2", State::Ended});
    Game& cut = open(net::Create{});
    cut.session.connectionLost();
    ended(cut, {"connection lost", OnlineSession::kLost, "Connection lost", State::Lost});
}

TEST_F(OnlineSessionTest, AGameThatDropsAndComesBackReplaysFromFrameZeroAndPlaysOnInStep) {
    auto [one, two] = startMatch();
    runFor(10'000);
    drop(two);
    ASSERT_TRUE(two.session.reconnecting());
    EXPECT_EQ(two.session.state(), State::Waiting);
    EXPECT_EQ(two.session.text(), "") << "the drop shows no waiting text before 3 s of silence";
    runFor(4'000);
    EXPECT_EQ(one.session.state(), State::Waiting);
    EXPECT_EQ(two.session.text(), OnlineSession::kWaitingText);
    const std::int64_t stalledAt = one.session.frame();
    reconnect(two);
    runFor(20'000);

    ASSERT_EQ(one.session.state(), State::Playing) << one.session.text();
    ASSERT_EQ(two.session.state(), State::Playing) << two.session.text();
    EXPECT_EQ(one.session.startCount(), 1);
    EXPECT_EQ(two.session.startCount(), 2);
    EXPECT_FALSE(two.session.catchingUp());
    // The replay caught up with the other game, which then caught up with the
    // time the stall had cost: both run at the lockstep's pace again.
    const std::int64_t both = expectSamePlay(one, two);
    EXPECT_GT(both, stalledAt + 19 * net::kLockstepFps);
    // Every frame this game ran before the drop replayed with the same taps.
    ASSERT_GT(tapCount(two.before), 50);
    for (const auto& [frame, taps] : two.before) {
        ASSERT_EQ(two.played.at(frame), taps) << "frame " << frame;
    }
    EXPECT_GT(tapCount(two.played), tapCount(two.before));
    EXPECT_EQ(one.session.delay(), two.session.delay());
}

TEST_F(OnlineSessionTest, ATapMadeDuringTheReplayLandsPastTheFramesItsSideHadClosed) {
    auto [one, two] = startMatch();
    runFor(5'000);
    drop(two);
    two.session.tap(1);
    EXPECT_TRUE(two.session.takeOutgoing().empty()) << "away from the relay, a tap is dropped";
    runFor(500);
    two.paused = true;
    reconnect(two);
    runUntil([&second = two] { return second.session.startCount() == 2 && second.session.state() == State::Playing; });
    ASSERT_TRUE(two.session.catchingUp());
    ASSERT_EQ(two.session.frame(), 0);
    const std::int64_t closed = store_.find(two.session.room())->upTo[1];
    EXPECT_GE(two.session.framesBehind(), closed);

    two.session.tap(3);
    const std::vector<net::Message> out = two.session.takeOutgoing();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<net::Input>(out.front()));
    const std::int64_t frame = std::get<net::Input>(out.front()).frame;
    EXPECT_EQ(frame, closed + 1);
    two.up.post(now_, latency(two), net::encode(out.front()));
    two.paused = false;
    runFor(3'000);

    ASSERT_EQ(two.session.state(), State::Playing) << two.session.text();
    ASSERT_GT(expectSamePlay(one, two), frame);
    const auto& there = one.played.at(frame);
    EXPECT_NE(std::find(there.begin(), there.end(), net::LockstepTap{frame, 2, 3}), there.end());
}

TEST_F(OnlineSessionTest, TheGameThatReachesTheEndSecondStillRunsTheFramesTheOtherClosed) {
    endAt_ = 1200;
    auto [one, two] = startMatch();
    for (int ms = 0; ms < 60'000 && two.session.frame() <= *endAt_ - two.session.delay(); ++ms) step();
    // The second game falls behind by all the delay allows; the first runs
    // the last frame, sees the field end and leaves.
    two.paused = true;
    runUntil([&second = two] { return second.session.state() == State::Ended; });
    ASSERT_EQ(one.session.frame(), *endAt_ + 1);
    ASSERT_LT(two.session.frame(), *endAt_);
    EXPECT_EQ(two.session.ending()->code, net::Bye::kLeft);
    EXPECT_TRUE(two.session.otherLeft());
    EXPECT_FALSE(one.session.otherLeft());
    EXPECT_TRUE(two.session.canRun());
    EXPECT_GT(two.session.framesBehind(), 0);

    two.paused = false;
    runFor(100);
    EXPECT_EQ(two.session.frame(), *endAt_ + 1);
    EXPECT_EQ(expectSamePlay(one, two), *endAt_ + 1);
}

TEST_F(OnlineSessionTest, ARelayRestartingMidMatchIsTriedAgainAndTheMatchPlaysOnWhereARelayHasTheRoom) {
    const net::Bye restarting{std::string(net::Bye::kShutdown), "The server is restarting."};
    auto [one, two] = startMatch();
    runFor(1'000);
    one.session.receive(restarting);
    EXPECT_FALSE(one.session.ending());
    drop(one);
    reconnect(one);
    runFor(3'000);
    ASSERT_EQ(one.session.state(), State::Playing) << one.session.text();
    EXPECT_EQ(one.session.startCount(), 2);
    expectSamePlay(one, two);

    Game& waiting = open(net::Create{});
    runUntil([&] { return !waiting.session.room().empty(); });
    waiting.session.receive(restarting);
    ASSERT_TRUE(waiting.session.ending()) << "before the start there is no match to come back to";
    EXPECT_EQ(waiting.session.ending()->code, net::Bye::kShutdown);
}

TEST_F(OnlineSessionTest, AComebackTheRelayRefusesOrThatCannotConnectEndsTheMatch) {
    {
        SCOPED_TRACE("back after the other won by forfeit");
        auto [one, two] = startMatch();
        runFor(1'000);
        drop(two);
        runFor(21'000);
        EXPECT_EQ(one.session.ending()->code, net::Bye::kForfeit);
        reconnect(two);
        runFor(200);
        ASSERT_TRUE(two.session.ending());
        EXPECT_EQ(two.session.ending()->code, net::Bye::kNoRoom);
        EXPECT_EQ(two.session.state(), State::Ended);
    }
    {
        SCOPED_TRACE("the new connection drops before the relay answers");
        auto [one, two] = startMatch();
        runFor(1'000);
        drop(two);
        reconnect(two);
        drop(two);
        EXPECT_FALSE(two.session.reconnecting());
        EXPECT_EQ(two.session.state(), State::Lost);
        EXPECT_EQ(two.session.text(), "Connection lost");
    }
    {
        SCOPED_TRACE("the player leaves while away");
        auto [one, two] = startMatch();
        runFor(1'000);
        drop(two);
        two.session.leave();
        EXPECT_EQ(two.session.ending()->code, net::Bye::kLeft);
        EXPECT_FALSE(two.session.reconnecting());
    }
}

}  // namespace
