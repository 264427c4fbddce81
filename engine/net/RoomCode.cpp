#include "engine/net/RoomCode.h"

#include <limits>

namespace engine::net {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string RoomCode::make(const Entropy& entropy, std::size_t length) {
    constexpr std::uint64_t kSymbols = kAlphabet.size();
    // Draws at or past the last whole multiple of the alphabet's size are
    // thrown away, so that no character comes up more often than another.
    constexpr std::uint64_t kRange = std::uint64_t(std::numeric_limits<std::uint32_t>::max()) + 1;
    constexpr std::uint64_t kLimit = kRange - kRange % kSymbols;
    std::string code;
    code.reserve(length);
    while (code.size() < length) {
        const std::uint64_t draw = entropy();
        if (draw < kLimit) code.push_back(kAlphabet[draw % kSymbols]);
    }
    return code;
}

std::optional<std::string> RoomCode::normalise(std::string_view text, std::size_t length) {
    if (text.size() != length) return std::nullopt;
    std::string code;
    code.reserve(length);
    for (const char c : text) {
        const char u = upper(c);
        if (kAlphabet.find(u) == std::string_view::npos) return std::nullopt;
        code.push_back(u);
    }
    return code;
}

}  // namespace engine::net
