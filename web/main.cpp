// The web build's entry points, called by the page (web/page.js): the page
// loads the pictures, sounds and font, starts the game, then runs a frame on
// every animation frame, or a script's lines while one plays. The game is
// handed to the page as a pointer that every call passes back.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "web/WebGame.h"

namespace {

char* copyForThePage(const std::string& text) {
    // The page frees it.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

extern "C" {

// The game with its stored settings, on the home screen; null when it cannot
// start (the reason is on the console).
EMSCRIPTEN_KEEPALIVE WebGame* kelvora_start(double seed) {
    WebGame::Options options;
    options.game.scene = "/assets/scene.json";
    options.game.dataDir = "/data";
    options.game.seed = static_cast<std::uint64_t>(seed);
    options.assetDir = "/assets";
    auto* game = new WebGame(options);
    if (game->begin()) return game;
    delete game;
    return nullptr;
}

EMSCRIPTEN_KEEPALIVE void kelvora_frame(WebGame* game, double seconds, int width, int height) {
    game->frame(seconds, width, height);
}

EMSCRIPTEN_KEEPALIVE void kelvora_insets(WebGame* game, float top, float right, float bottom, float left) {
    game->setInsets({top, right, bottom, left});
}

EMSCRIPTEN_KEEPALIVE int kelvora_script_begin(WebGame* game) {
    return game->beginScript() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int kelvora_script_line(WebGame* game, const char* line, int number, int width, int height) {
    return game->scriptLine(line, number, width, height);
}

EMSCRIPTEN_KEEPALIVE int kelvora_script_over(WebGame* game) {
    return game->scriptOver() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE char* kelvora_script_output(WebGame* game) {
    return copyForThePage(game->takeOutput());
}

EMSCRIPTEN_KEEPALIVE char* kelvora_script_error(WebGame* game) {
    return copyForThePage(game->takeError());
}

EMSCRIPTEN_KEEPALIVE void kelvora_script_end(WebGame* game) {
    game->endScript();
}

EMSCRIPTEN_KEEPALIVE char* kelvora_state(WebGame* game) {
    return copyForThePage(game->state());
}

EMSCRIPTEN_KEEPALIVE int kelvora_match_running(WebGame* game) {
    return game->matchRunning() ? 1 : 0;
}

}  // extern "C"

int main() {
    // The page starts the game once its pictures are loaded.
    return 0;
}
