/*
 * Splits a relay address into scheme, host, port and target without looking anything up. parse()
 * strips the scheme, cuts the rest at the first slash or question mark, and lets splitAuthority()
 * and validPort() judge the part before it. Defaults are filled in last, so an empty port up to
 * then means none was given.
 */
#include "engine/beast/WebSocketUrl.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {
namespace {

constexpr std::string_view kPlain = "ws://";
constexpr std::string_view kSecure = "wss://";
constexpr long kMaxPort = 65535;

bool validPort(const std::string& port) {
    // Five digits at most keeps std::stol from overflowing; 65536 passes here and fails the range
    // below.
    if (port.empty() || port.size() > 5) return false;
    if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) return false;
    const long value = std::stol(port);
    return value >= 1 && value <= kMaxPort;
}

// "host", "host:port", "[v6]" or "[v6]:port" into host and port; false when
// it is none of these.
bool splitAuthority(std::string_view authority, WebSocketUrl& url) {
    std::string_view rest;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        url.host = std::string(authority.substr(1, close - 1));
        rest = authority.substr(close + 1);
    } else {
        // An IPv6 address without brackets is refused: ::1 leaves an empty host, and fe80::1
        // leaves ":1" as the port.
        const auto colon = authority.find(':');
        url.host = std::string(authority.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (url.host.empty()) return false;
    if (rest.empty()) return true;
    if (rest.front() != ':') return false;
    url.port = std::string(rest.substr(1));
    // A colon with nothing after it fails here, as the port is empty.
    return validPort(url.port);
}

}  // namespace

std::optional<WebSocketUrl> WebSocketUrl::parse(const std::string& text, std::string& error) {
    WebSocketUrl url;
    std::string_view rest(text);
    if (rest.substr(0, kPlain.size()) == kPlain) {
        rest.remove_prefix(kPlain.size());
    } else if (rest.substr(0, kSecure.size()) == kSecure) {
        url.secure = true;
        rest.remove_prefix(kSecure.size());
    } else {
        error = "\"" + text +
                "\" is not a relay address: it must start with ws:// or wss:// (for example ws://localhost:8081)";
        return std::nullopt;
    }
    // npos is the largest value, so min() gives whichever mark comes first, or npos when there is
    // neither.
    const auto slash = std::min(rest.find('/'), rest.find('?'));
    if (!splitAuthority(rest.substr(0, slash), url) ||
        std::any_of(url.host.begin(), url.host.end(), [](unsigned char c) { return std::isspace(c) != 0; })) {
        error = "\"" + text + "\" is not a relay address: it needs a host and, if any, a port from 1 to 65535";
        return std::nullopt;
    }
    if (url.port.empty()) url.port = url.secure ? "443" : "80";
    url.target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (url.target.front() == '?') url.target.insert(0, "/");
    return url;
}

}  // namespace engine
