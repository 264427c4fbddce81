/*
 * Maps a bye code to its WebSocket close code by comparing text, so kFlood gives kPolicy (1008),
 * and a code not named here closes as kNormal (1000).
 */
#include "relay/RelayLimits.h"

namespace relay {

std::uint16_t closeCodeOf(std::string_view byeCode) {
    if (byeCode == Over::kTooLong) return CloseCode::kTooBig;
    if (byeCode == Over::kTooMany || byeCode == Over::kGuessing) return CloseCode::kTryLater;
    if (byeCode == Over::kFlood || byeCode == Over::kCheat || byeCode == Over::kIdle || byeCode == Over::kOrigin) {
        return CloseCode::kPolicy;
    }
    if (byeCode == engine::net::Bye::kShutdown) return CloseCode::kGoingAway;
    return CloseCode::kNormal;
}

}  // namespace relay
