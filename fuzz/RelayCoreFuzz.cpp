// Any script of clients as the relay's rules meet them: connections come and
// go, send any text, and the clock moves. The script's lines are commands:
//   c N / d N    client N (0-3) connects (from one of two addresses) / drops
//   m N TEXT     client N sends TEXT
//   p N          client N answers the last ping the relay sent it
//   j N / r N    client N joins the last room code handed out / rejoins it
//                with the key and side of its last start
//   t / + S      the relay ticks / the clock moves S seconds (0-9)
// Whatever comes, the relay never crashes, every message it sends decodes,
// and a connection it closed hears nothing more until it connects again.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/net/Protocol.h"
#include "relay/MemoryRoomStore.h"
#include "relay/RelayCore.h"

namespace {

namespace net = engine::net;

constexpr int kClients = 4;

struct Harness {
    relay::MemoryRoomStore store;
    relay::TimePoint now{};
    std::uint32_t draws = 1;
    relay::RelayCore core{store, [this] { return now; }, [this] { return draws = draws * 1664525u + 1013904223u; },
                          "0.1.0"};
    std::array<bool, kClients> open{};
    std::array<std::uint64_t, kClients> lastPing{};
    std::array<net::Start, kClients> lastStart{};
    std::string lastRoom = "222222";

    void collect() {
        for (const relay::Delivery& delivery : core.takeDeliveries()) {
            const std::size_t client = delivery.to;
            if (client >= kClients || !open[client]) std::abort();
            const net::Decoded decoded = net::decode(delivery.text);
            if (!decoded.message) std::abort();
            if (const auto* ping = std::get_if<net::Ping>(&*decoded.message)) lastPing[client] = ping->id;
            if (const auto* room = std::get_if<net::Room>(&*decoded.message)) lastRoom = room->code;
            if (const auto* start = std::get_if<net::Start>(&*decoded.message)) lastStart[client] = *start;
            if (delivery.close) open[client] = false;
        }
    }

    void run(char op, std::size_t client, std::string_view rest) {
        const relay::ClientId id = client;
        switch (op) {
            case 'c':
                core.disconnect(id);
                open[client] = true;
                return core.connect(id, client % 2 == 0 ? "a" : "b");
            case 'd':
                open[client] = false;
                return core.disconnect(id);
            case 'm':
                return core.receive(id, rest);
            case 'p':
                return core.receive(id, net::encode(net::Pong{lastPing[client]}));
            case 'j':
                return core.receive(id, net::encode(net::Join{lastRoom}));
            case 'r':
                return core.receive(id,
                                    net::encode(net::Rejoin{lastRoom, lastStart[client].side, lastStart[client].key}));
            case 't':
                return core.tick();
            case '+':
                now += std::chrono::seconds(client);
                return;
            default:
                return;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness harness;
    std::string_view script(reinterpret_cast<const char*>(data), size);
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        const std::string_view line = script.substr(0, end);
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        if (line.size() < 3) continue;
        const int digit = line[2] - '0';
        const std::size_t client = digit >= 0 && digit <= 9 ? static_cast<std::size_t>(digit) : 0;
        const std::string_view rest = line.size() > 4 ? line.substr(4) : std::string_view();
        harness.run(line[0], line[0] == '+' ? client : client % kClients, rest);
        harness.collect();
    }
    return 0;
}
