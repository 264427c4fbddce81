// One play of the web game: the html5 services, the overlays and the game
// session they serve. The services are declared before the session, so the
// session (and its world) goes first.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

#include "app/GameSession.h"
#include "app/RunnerOptions.h"
#include "engine/render/Overlay.h"
#include "engine/services/Input.h"
#include "engine/services/StandInPluginBridge.h"
#include "engine/web/WebAppServices.h"
#include "engine/web/WebAudioOutput.h"
#include "engine/web/WebInput.h"
#include "engine/web/WebPluginBridge.h"
#include "engine/web/WebSocketNetwork.h"
#include "web/SwitchedInput.h"

class WebPlay {
public:
    // Null, with the message on `err`, when the session cannot be opened. A
    // scripted play reads the script's input and has the headless runner's
    // advertising and plugin stand-in, so a script prints what it prints
    // there.
    static std::unique_ptr<WebPlay> open(const RunnerOptions& options, const std::filesystem::path& assetDir,
                                         bool scripted, engine::Log& log, std::ostream& err);

    engine::World& world() { return session_->world(); }
    engine::OverlayStack& overlays() { return overlays_; }
    engine::WebAppServices& app() { return app_; }
    engine::ScriptedInput& scriptedInput() { return scriptedInput_; }
    // From here on the page's pointers and keys reach the game.
    void goLive() { switched_.use(pointerInput_); }
    // Input, game, overlays: one frame of `seconds` real time.
    void step(double seconds);

private:
    explicit WebPlay(engine::Log& log);

    engine::OverlayStack overlays_;
    engine::WebAppServices app_;
    engine::WebInput pointerInput_;
    engine::ScriptedInput scriptedInput_;
    SwitchedInput switched_{pointerInput_};
    engine::OverlayFilteredInput input_{switched_, overlays_};
    engine::WebAudioOutput audio_;
    engine::WebPluginBridge plugin_{app_};
    engine::StandInPluginBridge scriptedPlugin_{app_};
    engine::WebSocketNetwork network_;
    std::unique_ptr<GameSession> session_;
};
