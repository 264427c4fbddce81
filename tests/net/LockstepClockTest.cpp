// The lockstep clock: when a frame may run, which taps it plays, and a delay
// that grows the same way on both devices. Two clocks talk through in-order
// links with a latency of their own, as two devices through a relay do.
#include "engine/net/LockstepClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <variant>
#include <vector>

namespace {

using engine::net::DelayChange;
using engine::net::LockstepClock;
using engine::net::LockstepTap;

TEST(LockstepClockTest, TheFirstDelayFramesRunWithoutAWordThenTheOtherSideIsAwaited) {
    LockstepClock clock(1, 3, 100);
    EXPECT_EQ(clock.localThrough(), 102);
    for (std::int64_t frame = 100; frame < 103; ++frame) {
        ASSERT_TRUE(clock.canRun()) << frame;
        EXPECT_TRUE(clock.advance().empty());
    }
    EXPECT_FALSE(clock.canRun());
    clock.remoteThrough(103);
    EXPECT_TRUE(clock.canRun());
    // An older word changes nothing.
    clock.remoteThrough(90);
    EXPECT_TRUE(clock.canRun());
}

TEST(LockstepClockTest, AReplayTakesBothSidesLoggedTapsAndHoldsNewOnesPastItsClosedFrames) {
    // The match began at delay 2 and grew to 6: taps from the start's delay
    // on are in the log, below the delay the replay runs at.
    LockstepClock clock = LockstepClock::replay(1, 6);
    EXPECT_TRUE(clock.logged({2, 2, 1}));
    EXPECT_TRUE(clock.logged({3, 1, 4}));
    EXPECT_TRUE(clock.logged({45, 1, 0})) << "made before the drop, past the frames it closed";
    clock.closedThrough(2, 30);
    clock.closedThrough(1, 40);
    EXPECT_FALSE(clock.logged({40, 1, 2})) << "a frame its side closed";
    EXPECT_EQ(clock.localThrough(), 40);
    EXPECT_EQ(clock.tap(3), (LockstepTap{41, 1, 3}));

    clock.advance();
    clock.advance();
    EXPECT_EQ(clock.advance(), (std::vector<LockstepTap>{{2, 2, 1}}));
    EXPECT_EQ(clock.advance(), (std::vector<LockstepTap>{{3, 1, 4}}));
    while (clock.canRun()) clock.advance();
    EXPECT_EQ(clock.frame(), 31);
    clock.remoteThrough(50);
    while (clock.frame() < 41) clock.advance();
    EXPECT_EQ(clock.advance(), (std::vector<LockstepTap>{{41, 1, 3}}));
    // Past its closed frames, a tap plays after the delay again.
    EXPECT_EQ(clock.tap(0).frame, clock.frame() + 6);
}

TEST(LockstepClockTest, ADelayOutsideTheBoundsIsClamped) {
    EXPECT_EQ(LockstepClock(1, 0).delay(), LockstepClock::kMinDelay);
    EXPECT_EQ(LockstepClock(2, 40).delay(), LockstepClock::kMaxDelay);
}

TEST(LockstepClockTest, AFramePlaysSideOnesTapsThenSideTwosEachInTheOrderMade) {
    LockstepClock clock(2, 2);
    const LockstepTap mine = clock.tap(4);
    EXPECT_EQ(mine, (LockstepTap{2, 2, 4}));
    const LockstepTap mineAgain = clock.tap(1);
    ASSERT_TRUE(clock.receive({2, 1, 3}));
    ASSERT_TRUE(clock.receive({2, 1, 0}));
    clock.remoteThrough(5);
    clock.advance();
    clock.advance();
    EXPECT_EQ(clock.advance(), (std::vector<LockstepTap>{{2, 1, 3}, {2, 1, 0}, mine, mineAgain}));
    EXPECT_TRUE(clock.advance().empty());
}

TEST(LockstepClockTest, TapsTheOtherSideCannotSendAreRefused) {
    LockstepClock clock(1, 4, 10);
    // Frames 10 to 13 are free of taps by the start; 14 on may come.
    EXPECT_FALSE(clock.receive({13, 2, 0})) << "a frame the start left free of taps";
    EXPECT_FALSE(clock.receive({20, 1, 0})) << "this device's own side";
    EXPECT_TRUE(clock.receive({14, 2, 0}));
    clock.remoteThrough(16);
    EXPECT_FALSE(clock.receive({16, 2, 0})) << "a frame the other side said was free";
    EXPECT_TRUE(clock.receive({17, 2, 0}));
}

TEST(LockstepClockTest, TheDelayGrowsFromAFrameNeitherSideHasTappedInAndNeverShrinks) {
    LockstepClock clock(1, 3, 0);
    clock.remoteThrough(10);
    for (int i = 0; i < 5; ++i) clock.advance();
    ASSERT_EQ(clock.localThrough(), 7);
    EXPECT_FALSE(clock.growDelay(3)) << "no larger";
    EXPECT_FALSE(clock.growDelay(LockstepClock::kMaxDelay + 1));
    const auto change = clock.growDelay(5);
    ASSERT_TRUE(change);
    EXPECT_EQ(*change, (DelayChange{9, 5}));
    EXPECT_FALSE(clock.growDelay(5)) << "already planned";
    // Until the change's frame, taps keep the old delay.
    EXPECT_EQ(clock.tap(0).frame, 8);
    for (int i = 0; i < 4; ++i) clock.advance();
    EXPECT_EQ(clock.frame(), 9);
    EXPECT_EQ(clock.tap(0).frame, 14);

    // The other side's proposals: one reaching back to a frame this side may
    // have tapped in, or out of bounds, is refused; a smaller one changes
    // nothing.
    EXPECT_FALSE(clock.receiveDelay({9, 7}));
    EXPECT_FALSE(clock.receiveDelay({12, LockstepClock::kMaxDelay + 1}));
    EXPECT_TRUE(clock.receiveDelay({12, 4}));
    EXPECT_TRUE(clock.receiveDelay({11, 8}));
    clock.advance();
    EXPECT_EQ(clock.delay(), 5);
    clock.advance();
    EXPECT_EQ(clock.delay(), 8);
}

// ----- Two devices -------------------------------------------------------------

// What one clock tells the other, in the order it was said.
using Word = std::variant<LockstepTap, std::int64_t, DelayChange>;

struct Letter {
    int arrivesAt;  // tick
    Word word;
};

// One device: a clock, its link to the other, and what it has played.
struct Device {
    explicit Device(LockstepClock start) : clock(start) {}
    LockstepClock clock;
    std::deque<Letter> outbox;
    std::map<std::int64_t, std::vector<LockstepTap>> played;
    int stalls = 0;
};

// Two devices tapping at random for `ticks` ticks of 1/60 s through links of
// `minLatency` to `maxLatency` ticks (in order, as over one connection), each
// running its frames on time, or up to `catchUp` a tick when behind. A device
// that waited for the other 3 ticks in a row proposes one frame more of delay.
struct Match {
    Device devices[2];
    std::mt19937 dice;
    int minLatency;
    int maxLatency;

    Match(int delay, int minTicks, int maxTicks, unsigned seed)
        : devices{Device(LockstepClock(1, delay)), Device(LockstepClock(2, delay))},
          dice(seed),
          minLatency(minTicks),
          maxLatency(maxTicks) {}

    void send(Device& from, int now, Word word) {
        const int latency = std::uniform_int_distribution<int>(minLatency, maxLatency)(dice);
        const int after = from.outbox.empty() ? 0 : from.outbox.back().arrivesAt;
        from.outbox.push_back({std::max(now + latency, after), word});
    }

    void deliver(Device& from, Device& to, int now) {
        while (!from.outbox.empty() && from.outbox.front().arrivesAt <= now) {
            const Word word = from.outbox.front().word;
            from.outbox.pop_front();
            if (const auto* tap = std::get_if<LockstepTap>(&word)) {
                EXPECT_TRUE(to.clock.receive(*tap));
            } else if (const auto* through = std::get_if<std::int64_t>(&word)) {
                to.clock.remoteThrough(*through);
            } else {
                EXPECT_TRUE(to.clock.receiveDelay(std::get<DelayChange>(word)));
            }
        }
    }

    void tick(Device& device, int now, int catchUp) {
        if (std::uniform_int_distribution<int>(0, 9)(dice) == 0) {
            const int lane = std::uniform_int_distribution<int>(0, 4)(dice);
            send(device, now, device.clock.tap(lane));
        }
        // Frame f is due at tick f; one behind runs up to catchUp a tick.
        int ran = 0;
        while (ran < catchUp && device.clock.frame() <= now && device.clock.canRun()) {
            const std::int64_t frame = device.clock.frame();
            device.played[frame] = device.clock.advance();
            ++ran;
        }
        device.stalls = device.clock.frame() <= now && !device.clock.canRun() ? device.stalls + 1 : 0;
        if (device.stalls >= 3) {
            if (const auto change = device.clock.growDelay(device.clock.delay() + 1)) send(device, now, *change);
            device.stalls = 0;
        }
        send(device, now, device.clock.localThrough());
    }

    void play(int ticks, int catchUp) {
        for (int now = 0; now < ticks; ++now) {
            deliver(devices[0], devices[1], now);
            deliver(devices[1], devices[0], now);
            for (Device& device : devices) tick(device, now, catchUp);
        }
    }
};

struct LinkCase {
    const char* name;
    int delay;
    int minLatency;
    int maxLatency;
    bool grows;  // the link is slower than the delay at the start
};

class TwoDevicesTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(TwoDevicesTest, BothPlayTheSameTapsAtTheSameFramesAndTheDelayOnlyGrows) {
    const LinkCase& c = GetParam();
    for (unsigned seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Match match(c.delay, c.minLatency, c.maxLatency, seed);
        match.play(3000, 3);
        const Device& one = match.devices[0];
        const Device& two = match.devices[1];
        const std::int64_t both = std::min(one.clock.frame(), two.clock.frame());
        // Late by no more than the wait before the delay grew.
        ASSERT_GT(both, 2900) << "the match fell behind";
        int taps = 0;
        for (std::int64_t frame = 0; frame < both; ++frame) {
            ASSERT_EQ(one.played.at(frame), two.played.at(frame)) << "frame " << frame;
            taps += static_cast<int>(one.played.at(frame).size());
        }
        EXPECT_GT(taps, 100);
        EXPECT_EQ(one.clock.delay(), two.clock.delay()) << "both sides end on one delay";
        if (c.grows) {
            EXPECT_GT(one.clock.delay(), c.delay);
            EXPECT_LE(one.clock.delay(), LockstepClock::kMaxDelay);
        } else {
            EXPECT_EQ(one.clock.delay(), c.delay);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, TwoDevicesTest,
                         ::testing::Values(LinkCase{"Loopback", 2, 0, 0, false}, LinkCase{"Steady", 4, 2, 2, false},
                                           LinkCase{"Jitter", 3, 1, 9, true},
                                           LinkCase{"SlowerThanTheDelay", 2, 6, 10, true}));

}  // namespace
