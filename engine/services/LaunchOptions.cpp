/*
 * Splits a page address into the part before its query and the two query values the game knows.
 * The fragment is cut off first, then the text after "?" is split at each "&" and each pair at its
 * first "=". Decoding comes after the splitting, so an escaped "&" or "=" stays part of its value.
 */
#include "engine/services/LaunchOptions.h"

#include <optional>

namespace engine {
namespace {

constexpr std::string_view kRelayKey = "relay";
constexpr std::string_view kRoomKey = "room";

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// A broken escape is kept as written rather than guessed at.
std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
            continue;
        }
        // Both digits must lie inside the text, so a "%4" at the end stays as written; "%2F" gives
        // 2 * 16 + 15 = 47, a "/".
        const auto high = i + 2 < text.size() && text[i] == '%' ? hexDigit(text[i + 1]) : std::nullopt;
        const auto low = high ? hexDigit(text[i + 2]) : std::nullopt;
        if (low) {
            decoded += static_cast<char>(*high * 16 + *low);
            i += 2;
            continue;
        }
        decoded += text[i];
    }
    return decoded;
}

void take(std::string& field, std::string_view key, std::string_view wanted, std::string_view value) {
    // An empty field counts as not given yet, so "room=&room=AB" still yields AB.
    if (key == wanted && field.empty()) field = percentDecoded(value);
}

}  // namespace

LaunchOptions LaunchOptions::fromPageAddress(std::string_view address) {
    LaunchOptions options;
    const std::string_view withoutFragment = address.substr(0, address.find('#'));
    const auto question = withoutFragment.find('?');
    options.pageAddress = std::string(withoutFragment.substr(0, question));
    if (question == std::string_view::npos) return options;
    std::string_view query = withoutFragment.substr(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        const std::string key = percentDecoded(pair.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        take(options.relayUrl, key, kRelayKey, value);
        take(options.joinRoom, key, kRoomKey, value);
        // The last pair has no "&": npos + 1 would wrap to 0 and the loop would read that pair for
        // ever.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return options;
}

}  // namespace engine
