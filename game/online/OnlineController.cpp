#include "game/online/OnlineController.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/net/InputDelay.h"
#include "engine/net/Protocol.h"
#include "engine/net/RoomCode.h"
#include "engine/net/Transport.h"
#include "engine/services/LaunchOptions.h"
#include "engine/services/SettingsStore.h"
#include "engine/world/World.h"
#include "game/lanes/LineController.h"
#include "game/match/GameController.h"
#include "game/match/MatchPicture.h"
#include "game/services/GameConfig.h"

namespace net = engine::net;

namespace {

constexpr const char* kConnectionLost = "Connection lost";
constexpr const char* kOtherLeft = "The other player left the match.";
constexpr const char* kOtherStayedAway = "The other player did not come back.";
constexpr const char* kNotACode = "A room code is six letters and digits, such as K7MPQ3.";

net::OnlineSession::TimePoint steadyNow() {
    return std::chrono::steady_clock::now();
}

// FNV-1a over the match's picture: the same text on both devices while they
// play the same match, and a different value as soon as they do not.
std::uint64_t hashOf(const std::string& text) {
    std::uint64_t value = 14695981039346656037ull;
    for (const unsigned char c : text) {
        value ^= c;
        value *= 1099511628211ull;
    }
    return value;
}

}  // namespace

void OnlineController::registerType(engine::TypeRegistry& registry) {
    registry.add<OnlineController>("OnlineController");
}

void OnlineController::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
    if (world().service<OnlineController>() != this) return;
    world().services().provideAs<LaneTapRoute>(*this, engine::ServiceRegistry::Claim::keepFirst);
    world().services().provideAs<OnlineLink>(*this, engine::ServiceRegistry::Claim::keepFirst);
    const engine::ComponentRef<OnlineController> self(this);
    world().services().get<GameEvents>().subscribe(*this, [self](const GameEvent& event) {
        if (self && event.kind == GameEvent::Kind::matchDecided) self->matchDecided(event.player2Lost);
    });
}

// How the game was opened: a relay and a room to join from the page's
// address (or the command line), and the page's own address for the links.
void OnlineController::onStart() {
    const engine::LaunchOptions& launch = world().launch();
    if (!launch.relayUrl.empty() && relayUrl_.empty()) relayUrl_ = launch.relayUrl;
    if (!launch.pageAddress.empty()) pageAddress_ = launch.pageAddress;
    if (!launch.joinRoom.empty() && world().service<OnlineController>() == this) JoinRoom(launch.joinRoom);
}

void OnlineController::onUpdate() {
    // While the match runs, the frame gate does the pumping, before each frame.
    if (phase_ == Phase::connecting || phase_ == Phase::waiting) pump();
}

void OnlineController::onDisable() {
    if (world().frameGate() == this) world().setFrameGate(nullptr);
    if (transport_) transport_->close();
}

// ----- The home screen's card ---------------------------------------------------

void OnlineController::QuickMatch() {
    connect(net::Quick{});
}

void OnlineController::CreateRoom() {
    connect(net::Create{});
}

void OnlineController::JoinRoom(const std::string& code) {
    if (phase_ != Phase::idle && phase_ != Phase::over) return;
    const auto normal = net::RoomCode::normalise(code);
    if (!normal) {
        session_.reset();
        transport_.reset();
        return finish(Result::none, kNotACode);
    }
    connect(net::Join{*normal});
}

void OnlineController::connect(net::OnlineSession::Entry entry) {
    if (phase_ != Phase::idle && phase_ != Phase::over) return;
    replay_.reset();
    outOfStep_ = false;
    result_ = Result::none;
    endWords_.clear();
    frame_ = 0;
    hashedThrough_ = -1;
    quiet_ = false;
    lostConnection_ = false;
    bytesSent_ = 0;
    bytesReceived_ = 0;
    transport_ = world().network().connect(relayUrl());
    session_ = std::make_unique<net::OnlineSession>(KELVORA_VERSION, std::move(entry), steadyNow);
    session_->setPacedByDisplay(pacedByDisplay_);
    setPhase(Phase::connecting);
    pump();
}

void OnlineController::CancelOnline() {
    if (phase_ != Phase::connecting && phase_ != Phase::waiting) return;
    session_->leave();
    flush();
    transport_->close();
    session_.reset();
    transport_.reset();
    setPhase(Phase::idle);
}

void OnlineController::LeaveMatch() {
    if (phase_ != Phase::playing) return;
    session_->leave();
    flush();
    finish(Result::lost, "");
}

void OnlineController::SendEmoji(int index) {
    if (phase_ != Phase::playing) return;
    session_->sendEmoji(index);
    flush();
}

void OnlineController::Dismiss() {
    if (phase_ != Phase::over) return;
    replay_.reset();
    if (transport_) transport_->close();
    session_.reset();
    transport_.reset();
    setPhase(Phase::idle);
}

// ----- What the screens read ------------------------------------------------------

std::string OnlineController::relayUrl() const {
    const std::string list = relayUrl_.empty() ? GameConfig::of(world()).relayUrl : relayUrl_;
    // A comma list names relays that share their rooms: each drop goes on
    // to the next.
    std::vector<std::string> urls;
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) urls.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return urls.empty() ? list : urls[relayTurn_ % urls.size()];
}

int OnlineController::localSide() const {
    if (replay_) return replay_->side;
    return session_ && session_->playing() ? session_->side() : 0;
}

std::string OnlineController::roomCode() const {
    return session_ ? session_->room() : std::string();
}

int OnlineController::delay() const {
    return session_ && session_->playing() ? session_->delay() : 0;
}

std::string OnlineController::statusText() const {
    if (phase_ == Phase::over) return endWords_;
    if (phase_ == Phase::playing && quiet_) return std::string(net::OnlineSession::kWaitingText);
    return {};
}

std::string OnlineController::joinLink() const {
    const std::string code = roomCode();
    if (code.empty()) return {};
    return pageAddress_.empty() ? code : pageAddress_ + "?room=" + code;
}

// ----- The match ------------------------------------------------------------------

bool OnlineController::routeTap(const MatchState::Side& side, const engine::ObjectRef& lane) {
    const MatchState::Side* own = localSideRow();
    const GameController* match = world().service<GameController>();
    if (own != &side || match == nullptr || !session_) return false;
    const std::vector<engine::ObjectRef>& lanes = match->*side.lanes;
    const auto it = std::find(lanes.begin(), lanes.end(), lane);
    if (it == lanes.end()) return false;
    session_->tap(static_cast<int>(it - lanes.begin()));
    flush();
    return true;
}

double OnlineController::frameSeconds() const {
    return 1.0 / net::kLockstepFps;
}

bool OnlineController::mayRunFrame() {
    if (replay_) return replayFrame();
    pump();
    if (phase_ != Phase::playing) return false;
    sendHashDue();
    auto taps = session_->advance();
    flush();
    if (!taps) return false;
    if (frame_ == 0) beginMatch();
    playTaps(*taps);
    ++frame_;
    return true;
}

bool OnlineController::waitForNetwork(std::chrono::milliseconds limit) {
    if (!transport_ || transport_->status() == net::Transport::Status::Closed) return false;
    transport_->wait(limit);
    return true;
}

// ----- Replaying a recorded match -----------------------------------------------

void OnlineController::ReplayMatch(std::uint64_t seed, int side) {
    if (phase_ != Phase::idle && phase_ != Phase::over) return;
    session_.reset();
    transport_.reset();
    replay_ = Replay{seed, side == 2 ? 2 : 1, {}};
    result_ = Result::none;
    endWords_.clear();
    frame_ = 0;
    world().setFrameGate(this);
    setPhase(Phase::playing);
}

void OnlineController::ReplayTap(const net::LockstepTap& tap) {
    if (replay_ && tap.frame >= frame_) replay_->taps.push_back(tap);
}

bool OnlineController::replayFrame() {
    if (phase_ != Phase::playing) return false;
    if (frame_ == 0) beginMatch();
    // Side 1's taps first, each side's in the order made, as the clock gives them.
    std::vector<net::LockstepTap> taps;
    for (const int side : {1, 2}) {
        for (const net::LockstepTap& tap : replay_->taps) {
            if (tap.frame == frame_ && tap.side == side) taps.push_back(tap);
        }
    }
    playTaps(taps);
    ++frame_;
    return true;
}

std::string OnlineController::recording() const {
    std::string text = "# kelvora " KELVORA_VERSION " online match, room " + roomCode() + ", played as side " +
                       std::to_string(localSide()) + "; replay it with\n#   kelvora --headless --script FILE\n";
    text += "online " + std::to_string(matchSeed()) + " " + std::to_string(localSide()) + "\n";
    for (const net::LockstepTap& tap : played_) {
        text += "tap-at " + std::to_string(tap.frame) + " " + std::to_string(tap.side) + " " +
                std::to_string(tap.lane) + "\n";
    }
    return text + "frames " + std::to_string(frame_) + "\nstate\n";
}

std::uint64_t OnlineController::matchSeed() const {
    if (replay_) return replay_->seed;
    return session_ ? session_->seed() : 0;
}

std::int64_t OnlineController::framesBehind() const {
    return phase_ == Phase::playing && session_ ? session_->framesBehind() : 0;
}

void OnlineController::beginMatch() {
    // Whatever this device played before (an earlier match, one that ended
    // mid-way), the match starts on a fresh field.
    resetField();
    // Both devices start the match from the same seed and the same physics
    // step phase, whatever each drew or ran before.
    world().random().setSeed(matchSeed());
    world().restartFixedSteps();
    played_.clear();
    GameEvent start = GameEvent::of(GameEvent::Kind::onlineStart, *this);
    start.side = localSide();
    post(std::move(start));
}

void OnlineController::playTaps(const std::vector<net::LockstepTap>& taps) {
    const GameController* match = world().service<GameController>();
    if (match == nullptr) return;
    for (const net::LockstepTap& tap : taps) {
        const MatchState::Side& side = tap.side == 2 ? MatchState::kPlayer2Side : MatchState::kPlayer1Side;
        const std::vector<engine::ObjectRef>& lanes = match->*side.lanes;
        if (tap.lane < 0 || static_cast<std::size_t>(tap.lane) >= lanes.size()) continue;
        const engine::ObjectRef lane = lanes[static_cast<std::size_t>(tap.lane)];
        LineController* line = lane ? lane->getComponent<LineController>() : nullptr;
        // This device lit its own lane when the tap was made.
        if (line != nullptr) line->PlayTap(side, lane, tap.side != localSide());
        played_.push_back(tap);
    }
}

// The state after frame f is hashed just before frame f + 1 runs: the same
// moment on both devices, whatever ran between on either.
void OnlineController::sendHashDue() {
    const std::int64_t last = frame_ - 1;
    // A replay's frames were compared the first time they ran.
    if (session_->catchingUp()) return;
    if (last < 0 || last <= hashedThrough_ || !net::OnlineSession::hashDue(last)) return;
    hashedThrough_ = last;
    session_->hashAfter(last, hashOf(pictureOfMatch(world())));
}

void OnlineController::matchDecided(bool player2Lost) {
    if (phase_ != Phase::playing) return;
    const bool lost = player2Lost == (localSide() == 2);
    if (session_) session_->leave();
    flush();
    finish(lost ? Result::lost : Result::won, "");
}

// As leaving a match does: every tween stopped, both sides' scores and lanes
// as at a match's start.
void OnlineController::resetField() {
    GameController* match = world().service<GameController>();
    if (match == nullptr) return;
    match->TweenCancle();
    for (const MatchState::Side* side : {&MatchState::kPlayer2Side, &MatchState::kPlayer1Side}) {
        match->ResetScore(match->*side->scoreBar, match->*side->counter, match->*side->dropLabel);
    }
}

// ----- The connection -------------------------------------------------------------

void OnlineController::pump() {
    if (!session_ || !transport_ || phase_ == Phase::over) return;
    for (const std::string& text : transport_->receive()) {
        bytesReceived_ += text.size();
        session_->receive(text);
    }
    if (transport_->status() == net::Transport::Status::Closed) connectionDropped();
    flush();
    followSession();
}

// A connection that drops during the match is opened again at once, and the
// session asks the relay for this side back; the match then replays from its
// first frame (see restartForReplay()). One that cannot be opened again ends
// the match as lost, counted for no one.
void OnlineController::connectionDropped() {
    session_->connectionLost();
    if (!session_->reconnecting()) return;
    ++relayTurn_;
    transport_ = world().network().connect(relayUrl());
    if (session_->reconnect() && transport_->status() == net::Transport::Status::Closed) session_->connectionLost();
}

// The relay started the match again from frame 0 (a rejoin): the frames run
// again from the first (on a fresh field) with every tap the relay logged.
void OnlineController::restartForReplay() {
    startsSeen_ = session_->startCount();
    frame_ = 0;
    hashedThrough_ = -1;
}

void OnlineController::flush() {
    if (!session_ || !transport_) return;
    for (const net::Message& message : session_->takeOutgoing()) {
        std::string text = net::encode(message);
        bytesSent_ += text.size();
        transport_->send(std::move(text));
    }
}

void OnlineController::followSession() {
    if (phase_ == Phase::over || phase_ == Phase::idle) return;
    for (const int emoji : session_->takeEmoji()) {
        GameEvent event = GameEvent::of(GameEvent::Kind::onlineEmoji, *this);
        event.emoji = emoji;
        post(std::move(event));
    }
    const auto& ending = session_->ending();
    // After the other side's leave, the frames it closed still run here: a
    // match that ended on its field ends on this one at the same frame.
    if (ending && !session_->canRun()) {
        const std::string& code = ending->code;
        if (phase_ == Phase::playing && code == net::Bye::kForfeit) return finish(Result::won, kOtherStayedAway);
        if (phase_ == Phase::playing && code == net::Bye::kLeft && session_->otherLeft()) {
            return finish(Result::won, kOtherLeft);
        }
        const bool lost = code == net::OnlineSession::kLost || code == net::Bye::kShutdown;
        lostConnection_ = lost;
        return finish(Result::none, lost ? std::string(kConnectionLost) : ending->reason);
    }
    if (phase_ == Phase::connecting && !session_->room().empty()) setPhase(Phase::waiting);
    if (phase_ != Phase::playing && session_->playing()) {
        startsSeen_ = session_->startCount();
        world().setFrameGate(this);
        setPhase(Phase::playing);
    }
    if (phase_ == Phase::playing && session_->startCount() > startsSeen_) restartForReplay();
    if (ending && ending->code == net::Bye::kOutOfStep) outOfStep_ = true;
    const bool quiet = phase_ == Phase::playing && session_->state() == net::OnlineSession::State::Waiting;
    if (quiet != quiet_) {
        quiet_ = quiet;
        GameEvent event = GameEvent::of(GameEvent::Kind::onlineQuiet, *this);
        event.text = statusText();
        post(std::move(event));
    }
}

void OnlineController::finish(Result result, std::string words) {
    if (world().frameGate() == this) world().setFrameGate(nullptr);
    result_ = result;
    endWords_ = std::move(words);
    if (quiet_) {
        quiet_ = false;
        post(GameEvent::of(GameEvent::Kind::onlineQuiet, *this));
    }
    if (transport_) transport_->close();
    count(result);
    setPhase(Phase::over);
}

void OnlineController::count(Result result) {
    if (result == Result::none) return;
    engine::SettingsStore& settings = world().settings();
    settings.addToCount(result == Result::won ? kOnlineWinsKey : kOnlineLossesKey, 1);
}

void OnlineController::setPhase(Phase phase) {
    phase_ = phase;
    post(GameEvent::of(GameEvent::Kind::onlinePhase, *this));
}

void OnlineController::post(GameEvent event) {
    world().services().get<GameEvents>().post(std::move(event));
}

const MatchState::Side* OnlineController::localSideRow() const {
    switch (localSide()) {
        case 1:
            return &MatchState::kPlayer1Side;
        case 2:
            return &MatchState::kPlayer2Side;
        default:
            return nullptr;
    }
}
