#include "game/online/OnlineController.h"

#include "engine/core/TypeRegistry.h"
#include "engine/net/InputDelay.h"
#include "engine/net/Transport.h"
#include "engine/world/World.h"

void OnlineController::registerType(engine::TypeRegistry& registry) {
    registry.add<OnlineController>("OnlineController");
}

void OnlineController::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
}
void OnlineController::onUpdate() {}
void OnlineController::onDisable() {
    if (world().frameGate() == this) world().setFrameGate(nullptr);
}

void OnlineController::QuickMatch() {
    connect(engine::net::Quick{});
}
void OnlineController::CreateRoom() {
    connect(engine::net::Create{});
}
void OnlineController::JoinRoom(const std::string& code) {
    connect(engine::net::Join{code});
}
void OnlineController::CancelOnline() {}
void OnlineController::LeaveMatch() {}
void OnlineController::SendEmoji(int) {}
void OnlineController::Dismiss() {}

int OnlineController::localSide() const {
    return session_ ? session_->side() : 0;
}
const std::string& OnlineController::roomCode() const {
    static const std::string none;
    return session_ ? session_->room() : none;
}
int OnlineController::delay() const {
    return session_ ? session_->delay() : 0;
}
std::string OnlineController::statusText() const {
    return {};
}
std::string OnlineController::joinLink() const {
    return {};
}

double OnlineController::frameSeconds() const {
    return 1.0 / engine::net::kLockstepFps;
}
bool OnlineController::mayRunFrame() {
    return false;
}
std::int64_t OnlineController::framesBehind() const {
    return 0;
}

void OnlineController::connect(engine::net::OnlineSession::Entry) {}
