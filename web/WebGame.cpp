#include "web/WebGame.h"

#include <emscripten.h>

#include <cmath>
#include <sstream>
#include <utility>

#include "app/ScriptPlayer.h"
#include "app/StateSnapshot.h"
#include "engine/core/Screen.h"
#include "engine/ui/Letterbox.h"
#include "engine/world/World.h"
#include "game/match/MatchState.h"
#include "game/online/OnlineLink.h"
#include "game/ui/UIController.h"
#include "web/WebPlay.h"

// clang-format off
EM_JS(void, kelvora_html5_console, (const char* text, int error), {
    Module.html5.console(UTF8ToString(text), error !== 0);
});
// clang-format on

WebGame::WebGame(Options options) : options_(std::move(options)), storage_(options_.game.dataDir, log_) {}

WebGame::~WebGame() = default;

bool WebGame::beginPlay(bool scripted) {
    // The old play lets go of the page's listeners before the new one takes them.
    play_.reset();
    play_ = WebPlay::open(options_.game, options_.assetDir, scripted, log_, err_);
    syncStorage();
    return play_ != nullptr;
}

bool WebGame::begin() {
    const bool opened = beginPlay(false);
    flushLog();
    if (!opened) kelvora_html5_console(takeError().c_str(), 1);
    return opened;
}

void WebGame::frame(double realSeconds, int width, int height) {
    if (!play_) return;
    // The game lays itself out for the page's canvas area and what the page
    // shows beyond it, inside the page's safe area.
    engine::Letterbox(width, height, insets_).describe(play_->world().screen());
    play_->step(realSeconds);
    if (play_->app().quitRequested()) beginPlay(false);
    syncStorage();
    if (play_) present(width, height);
    flushLog();
}

// Another tab's change to the stored settings reaches this play's store.
void WebGame::syncStorage() {
    if (storage_.sync() && play_) play_->world().settings().refresh();
}

void WebGame::present(int width, int height) {
    wakeLock_.follow(play_->world().screen());
    list_.clear();
    engine::appendWorld(play_->world(), list_);
    play_->overlays().appendDrawItems(list_);
    renderer_.draw(list_, width, height);
}

void WebGame::flushLog() {
    if (scripting_) return;
    std::string text = out_.str();
    out_.str({});
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty()) kelvora_html5_console(text.c_str(), 0);
}

bool WebGame::beginScript() {
    flushLog();
    scripting_ = true;
    scriptOver_ = false;
    out_.str({});
    err_.str({});
    if (beginPlay(true)) return true;
    scriptOver_ = true;
    return false;
}

int WebGame::scriptLine(const std::string& line, int number, int width, int height) {
    if (!play_ || scriptOver_) return kRunOk;
    bool quit = false;
    // The world keeps the headless runner's screen while a script plays, so
    // the layout, and what the script prints, is the runner's; the canvas
    // shows it letterboxed.
    ScriptPlayer player(play_->world(), play_->scriptedInput(), options_.game.fps, [&](double seconds) {
        play_->step(seconds);
        quit = play_->app().quitRequested();
        return !quit;
    });
    // Buttons still keep to the page's edges, as they would live; a stuck
    // button's own position, which the script reads, stays.
    const engine::Letterbox box(width, height, insets_);
    play_->world().screen().visible = box.visibleRect();
    play_->world().screen().safe = box.safeRect();
    std::istringstream in(line);
    const int status = player.play(in, out_, err_, number);
    syncStorage();
    if (status != kRunOk || quit) scriptOver_ = true;
    if (quit) beginPlay(true);
    if (play_) present(width, height);
    return status;
}

bool WebGame::scriptOver() const {
    return scriptOver_;
}

std::string WebGame::takeOutput() {
    std::string text = out_.str();
    out_.str({});
    return text;
}

std::string WebGame::takeError() {
    std::string text = err_.str();
    err_.str({});
    return text;
}

void WebGame::endScript() {
    scripting_ = false;
    if (play_) play_->goLive();
}

std::string WebGame::state() const {
    return play_ ? snapshotState(play_->world()).dump() : "null";
}

bool WebGame::matchRunning() const {
    if (!play_) return false;
    engine::World& world = play_->world();
    const OnlineLink::Phase online = OnlineLink::of(world).phase();
    if (online != OnlineLink::Phase::idle && online != OnlineLink::Phase::over) return true;
    const UIController* ui = world.service<UIController>();
    const MatchState* match = world.service<MatchState>();
    const bool onTheField = ui != nullptr && ui->gamePlayPanal && ui->gamePlayPanal->shown();
    return onTheField && match != nullptr && !match->IsGameover;
}
