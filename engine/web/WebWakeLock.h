// Keeps the page's screen from dimming while the game's screen asks never to
// sleep (Screen::sleepTimeout): html5.js holds the browser's Screen Wake Lock
// while the page is shown, asks for it again when the page comes back (the
// browser lets go of it when the page is hidden), and lets go once the game
// no longer asks. A browser without it, or one that refuses it, is one log
// line on the page's console.
//
// One per page, for as long as the page runs; call follow() after every
// frame.
#pragma once

namespace engine {

struct Screen;

class WebWakeLock {
public:
    // Tells the page when what the screen asks for changed since the last call.
    void follow(const Screen& screen);

private:
    enum class Told { Nothing, Awake, Asleep };
    Told told_ = Told::Nothing;
};

}  // namespace engine
