// A relay address as the native client reads it: ws://host[:port][/path] or
// wss://host[:port][/path].
// The scheme decides the port when none is given (80 for ws, 443 for wss);
// a host in brackets is an IPv6 address.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct WebSocketUrl {
    bool secure = false;  // wss://
    std::string host;     // without brackets
    std::string port;     // digits, 1 to 65535
    std::string target;   // the path and query, "/" at least

    // The URL's parts, or nullopt with `error` set to what is wrong, in words.
    static std::optional<WebSocketUrl> parse(const std::string& url, std::string& error);
};

}  // namespace engine
