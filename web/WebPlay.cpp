/*
 * Wires the web services into a game session and advances both each frame. The session gets
 * pointers to the play's own members, so the play must stay at one address while the session
 * lives. Input reaches the game through the overlay filter, then the switch, which starts on the
 * page's input.
 */
#include "web/WebPlay.h"

#include <string>

#include "engine/render/HouseAdvertising.h"
#include "engine/render/ToastOverlay.h"
#include "engine/services/LaunchOptions.h"
#include "engine/web/PageAddress.h"
#include "engine/world/World.h"

WebPlay::WebPlay(engine::Log& log)
    : app_([this](std::string_view text, double seconds) { engine::showToast(overlays_, std::string(text), seconds); },
           log) {}

std::unique_ptr<WebPlay> WebPlay::open(const RunnerOptions& options, const std::filesystem::path& assetDir,
                                       bool scripted, engine::Log& log, std::ostream& err) {
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<WebPlay> play(new WebPlay(log));
    WebPlay& self = *play;
    SessionServices services{.log = &log,
                             .input = &self.input_,
                             .audio = &self.audio_,
                             .app = &self.app_,
                             .network = &self.network_,
                             .launch = engine::LaunchOptions::fromPageAddress(engine::pageAddress())};
    if (scripted) {
        // Switched before the session opens, so the session never sees page input until goLive().
        self.switched_.use(self.scriptedInput_);
        services.java = &self.scriptedPlugin_;
    } else {
        services.java = &self.plugin_;
        // Copies assetDir because the caller's reference may be gone when this runs; self is on
        // the heap and outlives open().
        services.makeAds = [&self, assetDir](engine::SettingsStore& settings,
                                             const GameConfig& config) -> std::unique_ptr<engine::Advertising> {
            // A page has no threads to load on.
            return std::make_unique<engine::HouseAdvertising>(
                self.overlays_, self.app_, settings, assetDir / "pictures", config.playLink,
                engine::HouseAdvertising::kLoadDelay, engine::HouseAdvertising::Loading::Inline);
        };
    }
    self.session_ = GameSession::open(options, services, err);
    if (!self.session_) return nullptr;
    return play;
}

void WebPlay::step(double seconds) {
    // Needs the session that open() has checked. Ticking first lets overlays_.advance() count this
    // frame for toasts raised during the tick.
    world().tick(seconds);
    overlays_.advance(seconds);
}
