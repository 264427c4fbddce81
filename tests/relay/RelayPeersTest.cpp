// Relay cores that share one store and reach each other through a link the
// test holds, as relay processes over NATS do: what a relay that stops
// logged but never forwarded still reaches the other side's game once its
// own game comes back, and nothing reaches a game twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "relay/MemoryRoomStore.h"
#include "relay/PeerLink.h"
#include "relay/RelayCore.h"

namespace {

namespace net = engine::net;
using relay::ClientId;
using relay::PeerNotice;
using relay::RelayCore;
using namespace std::chrono_literals;

constexpr const char* kVersion = "0.1.0";

class Bus;

// One relay process: its core and its end of the link.
struct Relay : relay::PeerLink {
    Relay(Bus& bus, relay::RoomStore& store, const relay::TimePoint& now, std::uint32_t& draws);
    void hold(const std::string& code, int side) override;
    void release(const std::string& code, int side) override;
    void send(const std::string& code, int toSide, const PeerNotice& notice) override;

    Bus& bus;
    RelayCore core;
    // Notices this relay sends wait here instead of going out.
    bool parking = false;
};

struct Notice {
    Relay* from = nullptr;
    std::string code;
    int toSide = 1;
    PeerNotice notice;
};

// Which relay holds which side, and the notices on their way: a notice
// reaches every holder of its side but its sender, as NATS subjects do.
class Bus {
public:
    void hold(Relay& relay, const std::string& code, int side) { holders_[{code, side}].insert(&relay); }
    void release(Relay& relay, const std::string& code, int side) { holders_[{code, side}].erase(&relay); }
    void send(Notice notice) { (notice.from->parking ? parked_ : queued_).push_back(std::move(notice)); }
    // Delivers until no notice is left; a notice may bring others.
    void flush() {
        while (!queued_.empty()) {
            const Notice notice = queued_.front();
            queued_.erase(queued_.begin());
            const auto holders = holders_[{notice.code, notice.toSide}];
            for (Relay* relay : holders) {
                if (relay != notice.from) relay->core.fromPeer(notice.code, notice.toSide, notice.notice);
            }
        }
    }
    void releaseParked() {
        queued_.insert(queued_.end(), parked_.begin(), parked_.end());
        parked_.clear();
        flush();
    }
    void dropParked() { parked_.clear(); }

private:
    std::map<std::pair<std::string, int>, std::set<Relay*>> holders_;
    std::vector<Notice> queued_;
    std::vector<Notice> parked_;
};

Relay::Relay(Bus& link, relay::RoomStore& store, const relay::TimePoint& now, std::uint32_t& draws)
    : bus(link),
      core(
          store, [&now] { return now; }, [&draws] { return draws += 0x9e3779b9u; }, kVersion) {
    core.setPeers(*this);
}
void Relay::hold(const std::string& code, int side) {
    bus.hold(*this, code, side);
}
void Relay::release(const std::string& code, int side) {
    bus.release(*this, code, side);
}
void Relay::send(const std::string& code, int toSide, const PeerNotice& notice) {
    bus.send({this, code, toSide, notice});
}

class RelayPeersTest : public ::testing::Test {
protected:
    Relay& relayAt(int index) { return *relays_[index]; }

    void say(Relay& relay, ClientId id, const net::Message& message) {
        relay.core.receive(id, net::encode(message));
        settle();
    }
    // What the game was sent since the last look.
    std::vector<net::Message> sent(ClientId id) { return std::exchange(inbox_[id], {}); }
    template <class T>
    T last(ClientId id) {
        const std::vector<net::Message> messages = sent(id);
        if (messages.empty() || !std::holds_alternative<T>(messages.back())) {
            ADD_FAILURE() << "the last message to " << id << " is no " << T::kType;
            return T{};
        }
        return std::get<T>(messages.back());
    }
    void greet(Relay& relay, ClientId id) {
        relay.core.connect(id);
        say(relay, id, net::Hello{kVersion});
        for (int answered = 0; answered < RelayCore::kRoundTripSamples; ++answered) {
            const auto ping = last<net::Ping>(id);
            now_ += 20ms;
            say(relay, id, net::Pong{ping.id});
        }
    }
    void settle() {
        bus_.flush();
        for (const auto& relay : relays_) {
            for (const relay::Delivery& delivery : relay->core.takeDeliveries()) {
                const net::Decoded decoded = net::decode(delivery.text);
                if (decoded.message) inbox_[delivery.to].push_back(*decoded.message);
            }
        }
    }

    relay::MemoryRoomStore store_;
    relay::TimePoint now_{};
    std::uint32_t draws_ = 0;
    Bus bus_;
    std::vector<std::unique_ptr<Relay>> relays_ = [this] {
        std::vector<std::unique_ptr<Relay>> relays;
        for (int i = 0; i < 3; ++i) relays.push_back(std::make_unique<Relay>(bus_, store_, now_, draws_));
        return relays;
    }();
    std::map<ClientId, std::vector<net::Message>> inbox_;
};

struct ComebackCase {
    const char* name;
    // The relay side 2's game comes back at: 0 holds side 1, 2 holds neither.
    int backAt;
    // Whether the stopped relay's last notices arrive after all, late.
    bool late;
};

class RelayComebackTest : public RelayPeersTest, public ::testing::WithParamInterface<ComebackCase> {};

TEST_P(RelayComebackTest, ATapTheStoppedRelayLoggedReachesTheOtherGameOnceWhenItsSideComesBack) {
    Relay& one = relayAt(0);
    Relay& two = relayAt(1);
    greet(one, 1);
    greet(two, 2);
    say(one, 1, net::Create{});
    const std::string code = last<net::Room>(1).code;
    say(two, 2, net::Join{code});
    const net::Start started = last<net::Start>(2);
    ASSERT_EQ(started.side, 2);
    sent(1);

    // Relay two logs the tap and the frames past it, then stops before its
    // notices go out.
    two.parking = true;
    say(two, 2, net::Input{started.delay + 5, 1, 0});
    say(two, 2, net::Frames{started.delay + 10, 0});
    two.core.shutdown();
    settle();
    EXPECT_TRUE(sent(1).empty()) << "nothing of the tap reached side 1 yet";

    Relay& back = relayAt(GetParam().backAt);
    greet(back, 3);
    say(back, 3, net::Rejoin{code, 2, started.key});
    // The game back closes frames past the tap before anything late comes.
    say(back, 3, net::Frames{started.delay + 11, 0});
    if (GetParam().late) {
        bus_.releaseParked();
        settle();
    } else {
        bus_.dropParked();
    }
    const net::Message tap = net::Input{started.delay + 5, 1, 2};
    const std::vector<net::Message> toOne = sent(1);
    EXPECT_EQ(std::count(toOne.begin(), toOne.end(), tap), 1);
    const auto closing = std::find(toOne.begin(), toOne.end(), net::Message{net::Frames{started.delay + 11, 2}});
    EXPECT_LT(std::find(toOne.begin(), toOne.end(), tap), closing) << "side 1 hears the tap before its frame closes";
    const std::vector<net::Message> replay = sent(3);
    EXPECT_EQ(std::count(replay.begin(), replay.end(), tap), 1);

    // Play goes on between the two games as before, past side 2's closed frames.
    const std::vector<net::Message> toBack{net::Input{started.delay + 11, 0, 1}};
    say(one, 1, net::Input{started.delay + 11, 0, 0});
    EXPECT_EQ(sent(3), toBack);
    const std::vector<net::Message> toOneNext{net::Input{started.delay + 12, 2, 2}};
    say(back, 3, net::Input{started.delay + 12, 2, 0});
    EXPECT_EQ(sent(1), toOneNext);
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayComebackTest,
                         ::testing::Values(ComebackCase{"BackWhereSideOnePlaysNoticesLost", 0, false},
                                           ComebackCase{"BackWhereSideOnePlaysNoticesLate", 0, true},
                                           ComebackCase{"BackAtAThirdRelayNoticesLost", 2, false},
                                           ComebackCase{"BackAtAThirdRelayNoticesLate", 2, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
