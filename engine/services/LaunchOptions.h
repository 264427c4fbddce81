// What the way the game was opened says about this run, for the game to act
// on: a relay chosen on the command line or in the page's address, a room
// to join at once (?room=CODE) and the page's own address (for links that
// open the game). Plain data the runner fills and the world keeps a copy of
// (World::launch()); every field left empty means "not given".
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct LaunchOptions {
    // A relay's address; empty: the game's configured one.
    std::string relayUrl;
    // A room code to join as the game opens, as written (not checked here).
    std::string joinRoom;
    // The page's address without its query or fragment: the web build only.
    std::string pageAddress;

    // Reads ?relay= and ?room= (percent-decoded, "+" a space) from a page's
    // address, and the address before its query as pageAddress. Anything
    // else in the query is left alone; a value given twice: the first.
    static LaunchOptions fromPageAddress(std::string_view address);
};

}  // namespace engine
