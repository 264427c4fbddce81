// Room codes: what one player reads out and the other types in. Six
// characters from an alphabet without look-alikes (no 0/O, no 1/I/L), drawn
// from a source the caller hands in, which must be one that cannot be
// guessed (KernelEntropy) wherever a code guards a room. The same alphabet
// makes the longer keys that let a player back into its own side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

class RoomCode {
public:
    static constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    static constexpr std::size_t kLength = 6;

    // Each call gives 32 bits; every bit must be as good as the next.
    using Entropy = std::function<std::uint32_t()>;

    // `length` characters, each equally likely.
    static std::string make(const Entropy& entropy, std::size_t length = kLength);

    // The code in upper case when the text is `length` characters of the
    // alphabet in either case; nullopt otherwise (so a typed "o" for "0" is
    // refused, never guessed at).
    static std::optional<std::string> normalise(std::string_view text, std::size_t length = kLength);
};

}  // namespace engine::net
