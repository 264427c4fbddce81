// Which addresses may reach the system's opener. Every AppServices::openUrl
// checks with this before it opens or records anything, so no caller (the
// game, the house ad, the Java plugin) can hand the opener a file, a program
// or a scheme that starts one.
#pragma once

#include <string_view>

namespace engine {

class OpenableAddress {
public:
    // True for an address whose scheme is http, https or mailto (in any case).
    static bool allowed(std::string_view address);
    // The reason a refused address gives in a log line.
    static constexpr std::string_view kRefusal = "only http, https and mailto addresses are opened";
};

}  // namespace engine
