// How a relay reaches the other relay processes that share its rooms: a
// room's two sides may be held by two processes. A process holds a side
// while a game of its own plays it (or has just left it); what it has for a
// side it does not hold goes through the link to whichever process holds
// it, or nowhere when none does (the game catches up from the room's log
// when it comes back).
//
// RelayCore calls hold() when it takes up a side and release() when it lets
// it go, and send() for a side it does not hold. What comes for a held side
// reaches the core's fromPeer(), on the core's own thread; a process never
// hears what it sent itself. Without other processes there is no link.
#pragma once

#include <cstdint>
#include <string>

namespace relay {

struct PeerNotice {
    enum class Kind : char {
        Message = 'm',  // `text` for the game on `side`, as the protocol encodes it
        Bye = 'b',      // `text` is the bye that ends the room for `side`'s game
        Seated = 's',   // a game took up `side` in another process: any other holder lets go
        Gone = 'g',     // `side`'s game left a started match: the holder of the other side times its return
    };
    Kind kind = Kind::Message;
    int side = 1;
    std::string text;
    // For a tap, its place in the room's log: a game that rejoined has the
    // log's taps already.
    std::int64_t logged = -1;
};

class PeerLink {
public:
    virtual ~PeerLink() = default;
    virtual void hold(const std::string& code, int side) = 0;
    virtual void release(const std::string& code, int side) = 0;
    // For whichever process holds `toSide` of the room.
    virtual void send(const std::string& code, int toSide, const PeerNotice& notice) = 0;
};

}  // namespace relay
