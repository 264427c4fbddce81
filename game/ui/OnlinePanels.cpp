/*
 * Turns the online match's events into cards and the player's taps into requests. A tap that looks
 * for a player, makes a room or joins one sets asked_, shows its card at once and then calls the
 * link; later phase events make followPhase read the link's state and pick the card again, with
 * asked_ telling a created room from the other ways in. startMatch records side_, which the emoji
 * and the win screen depend on, and it stays set through the over phase until idle clears it.
 * Several events can fill the win screen, so showOnlineResults may run more than once for one
 * match.
 */
#include "game/ui/OnlinePanels.h"

#include <array>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/net/RoomCode.h"
#include "engine/services/AppServices.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "game/SceneParts.h"
#include "game/online/OnlineLink.h"
#include "game/services/GameEvents.h"
#include "game/services/PluginWrapper.h"
#include "game/ui/UIController.h"

namespace {

using engine::ObjectRef;
using engine::SceneObject;
using engine::net::RoomCode;

namespace part = scene_parts;

constexpr const char* kLookingForPlayer = "Looking for a player…";
constexpr const char* kJoiningRoom = "Joining the room…";
// A button that cannot be used yet is drawn faded.
constexpr float kDisabledAlpha = 0.45f;
// One dot for each of a code's six places, shown until the link has a code to give.
constexpr const char* kNoCodeYet = "······";
constexpr const char* kEmptySlot = "_";
constexpr const char* kEnded = "The match has ended";
constexpr const char* kShareTitle = "Kelvora:";
constexpr const char* kShareWords = "Play a match with me: ";
constexpr const char* kLinkCopied = "Link copied";
constexpr double kToastSeconds = 2.0;
constexpr const char* kYou = "You";
constexpr const char* kOtherPlayer = "Other player";
constexpr const char* kWinWords = "Win";
constexpr const char* kLossWords = "Loss";
const engine::Color kWinColor{0.0f, 0.4f, 0.0f, 1.0f};
const engine::Color kLossColor{1.0f, 0.0f, 0.0f, 1.0f};

// The win screen's parts of one side, side 1 first.
struct WinSide {
    const char* name;
    const char* result;
    // Pointers to members, so the table needs no UIController to exist; showOnlineResults applies
    // them to the current one.
    ObjectRef UIController::*winningCount;
    ObjectRef UIController::*lossingCount;
};
// The order matters: showOnlineResults takes index 0 as side 1 and index 1 as side 2 when it
// compares with side_.
const std::array<WinSide, 2> kWinSides{{
    {part::kWinPlayer1Name, part::kWinPlayer1Result, &UIController::player1WinningCount,
     &UIController::player1LossingCount},
    {part::kWinPlayer2Name, part::kWinPlayer2Result, &UIController::player2WinningCount,
     &UIController::player2LossingCount},
}};

void setShown(const ObjectRef& object, bool shown) {
    if (object) object->setActive(shown);
}

void setText(SceneObject* object, const std::string& words) {
    if (auto* label = object != nullptr ? object->getComponent<engine::Text>() : nullptr) label->text = words;
}

void setText(SceneObject* object, const std::string& words, const engine::Color& colour) {
    setText(object, words);
    if (auto* label = object != nullptr ? object->getComponent<engine::Text>() : nullptr) label->color = colour;
}

// A count's box is its label's parent.
void showCount(const ObjectRef& label, bool shown, int count) {
    SceneObject* object = label.get();
    if (object == nullptr) return;
    // The number is written even when the box is hidden, so a later call that shows the box needs
    // no other step.
    if (SceneObject* box = object->parent()) box->setActive(shown);
    setText(object, std::to_string(count));
}

bool isShown(const ObjectRef& object) {
    return object && object->shown();
}

// The button and its picture are handled apart, as either component may be missing. Only the alpha
// changes, so the picture keeps its tint; enabling sets the alpha to 1.0 whatever it was before.
void enable(const ObjectRef& button, bool enabled) {
    if (!button) return;
    if (auto* b = button->getComponent<engine::Button>()) b->interactable = enabled;
    if (auto* picture = button->getComponent<engine::Image>()) picture->color.a = enabled ? 1.0f : kDisabledAlpha;
}

}  // namespace

void OnlinePanels::registerType(engine::TypeRegistry& registry) {
    registry.add<OnlinePanels>("OnlinePanels")
        .field("choiceCard", &OnlinePanels::choiceCard)
        .field("roomCard", &OnlinePanels::roomCard)
        .field("codeCard", &OnlinePanels::codeCard)
        .field("waitCard", &OnlinePanels::waitCard)
        .field("endCard", &OnlinePanels::endCard)
        .field("quietCard", &OnlinePanels::quietCard)
        .field("roomCode", &OnlinePanels::roomCode)
        .field("waitText", &OnlinePanels::waitText)
        .field("endText", &OnlinePanels::endText)
        .field("quietText", &OnlinePanels::quietText)
        .field("codeSlots", &OnlinePanels::codeSlots)
        .field("joinButton", &OnlinePanels::joinButton)
        .field("shareButton", &OnlinePanels::shareButton)
        .method("OnlineBtnClick", &OnlinePanels::OnlineBtnClick)
        .method("QuickBtnClick", &OnlinePanels::QuickBtnClick)
        .method("CreateBtnClick", &OnlinePanels::CreateBtnClick)
        .method("JoinBtnClick", &OnlinePanels::JoinBtnClick)
        .method("TypeLetter", &OnlinePanels::TypeLetter)
        .method("DeleteLetter", &OnlinePanels::DeleteLetter)
        .method("EnterCodeBtnClick", &OnlinePanels::EnterCodeBtnClick)
        .method("ShareBtnClick", &OnlinePanels::ShareBtnClick)
        .method("CancelBtnClick", &OnlinePanels::CancelBtnClick)
        .method("CloseBtnClick", &OnlinePanels::CloseBtnClick)
        .method("OkBtnClick", &OnlinePanels::OkBtnClick);
}

void OnlinePanels::onCreate() {
    world().services().provide(*this, engine::ServiceRegistry::Claim::keepFirst);
    // Registered a second time under the interface, so the back key's code can reach the cards
    // without knowing this class.
    world().services().provideAs<BackKeyTaker>(*this, engine::ServiceRegistry::Claim::keepFirst);
    const engine::ComponentRef<OnlinePanels> self(this);
    world().services().get<GameEvents>().subscribe(*this, [self](const GameEvent& event) {
        // The reference is tested on each event, so one that arrives after this component is gone
        // does nothing.
        if (self) self->hear(event);
    });
}

OnlineLink& OnlinePanels::link() {
    return OnlineLink::of(world());
}

void OnlinePanels::hear(const GameEvent& event) {
    switch (event.kind) {
        case GameEvent::Kind::onlinePhase:
            followPhase();
            break;
        case GameEvent::Kind::onlineStart:
            startMatch(event.side);
            break;
        case GameEvent::Kind::onlineQuiet:
            showQuiet(event.text);
            break;
        case GameEvent::Kind::onlineEmoji:
            showOtherEmoji(event.emoji);
            break;
        case GameEvent::Kind::matchOver:
            // No result yet: this call writes the names and hides the counts, and leaves the
            // result words alone until the match is decided.
            showOnlineResults(OnlineLink::Result::none);
            break;
        case GameEvent::Kind::matchDecided:
            showOnlineResults(decidedFor(event.player2Lost));
            break;
        case GameEvent::Kind::headShown:
        case GameEvent::Kind::goal:
        case GameEvent::Kind::fieldReset:
            break;
    }
}

// ----- Cards ---------------------------------------------------------------------

void OnlinePanels::showCard(const ObjectRef& card) {
    // An empty card stands for none, so showCard({}) hides all five. The quiet card is not in this
    // list: it lies over the field and is hidden separately where needed.
    for (const ObjectRef* each : {&choiceCard, &roomCard, &codeCard, &waitCard, &endCard}) {
        setShown(*each, *each == card);
    }
}

const char* OnlinePanels::openCard() const {
    const std::array<std::pair<const ObjectRef*, const char*>, 5> cards{
        {{&choiceCard, "choice"}, {&roomCard, "room"}, {&codeCard, "code"}, {&waitCard, "wait"}, {&endCard, "end"}}};
    for (const auto& [card, name] : cards) {
        if (isShown(*card)) return name;
    }
    return nullptr;
}

bool OnlinePanels::quietShown() const {
    return isShown(quietCard);
}

void OnlinePanels::showWaiting(const char* words) {
    setText(waitText.get(), words);
    showCard(waitCard);
}

// The event carries no phase that is used here; the link is asked for its current one, so handling
// the same phase twice just shows the same card again.
void OnlinePanels::followPhase() {
    const OnlineLink& online = link();
    switch (online.phase()) {
        case OnlineLink::Phase::idle:
            asked_ = Asked::nothing;
            // Cleared here and not at over, because the win screen still needs the side after the
            // match has ended.
            side_ = 0;
            showCard({});
            break;
        case OnlineLink::Phase::connecting:
        case OnlineLink::Phase::waiting:
            // The code may be missing on the first of these events and present on a later one, so
            // the label and the Share button are set again each time.
            if (asked_ == Asked::create) {
                const std::string& code = online.roomCode();
                setText(roomCode.get(), code.empty() ? kNoCodeYet : code);
                enable(shareButton, !code.empty());
                showCard(roomCard);
            } else {
                // With nothing asked on this device, as when the web page joins a room by itself,
                // the words are those for joining.
                showWaiting(asked_ == Asked::quick ? kLookingForPlayer : kJoiningRoom);
            }
            break;
        case OnlineLink::Phase::playing:
            showCard({});
            break;
        case OnlineLink::Phase::over: {
            // The request is finished, and a quiet card left up would cover the ending. side_ is
            // kept for the results on the next step.
            asked_ = Asked::nothing;
            setShown(quietCard, false);
            showOnlineResults(online.result());
            // A match decided on the field has its win screen; every other
            // ending says why in words.
            const UIController* ui = world().service<UIController>();
            if (ui != nullptr && isShown(ui->winPanal)) {
                showCard({});
                break;
            }
            const std::string why = online.statusText();
            setText(endText.get(), why.empty() ? kEnded : why);
            showCard(endCard);
            break;
        }
    }
}

// Each card is answered by its own button's handler, so the key and the tap cannot drift apart.
// Choice and code entry have sent no request yet and just close; room and wait have one running,
// which must be cancelled. With only the quiet card up the result is false, and the key is left to
// others.
bool OnlinePanels::CloseOnBack() {
    if (isShown(endCard)) {
        OkBtnClick();
    } else if (isShown(roomCard) || isShown(waitCard)) {
        CancelBtnClick();
    } else if (isShown(choiceCard) || isShown(codeCard)) {
        CloseBtnClick();
    } else {
        return false;
    }
    return true;
}

void OnlinePanels::OnlineBtnClick() {
    showCard(choiceCard);
}

void OnlinePanels::CloseBtnClick() {
    showCard({});
}

void OnlinePanels::QuickBtnClick() {
    // Set before the request goes out, so that a phase event raised during the call already finds
    // the right card to show.
    asked_ = Asked::quick;
    showWaiting(kLookingForPlayer);
    link().QuickMatch();
}

void OnlinePanels::CreateBtnClick() {
    asked_ = Asked::create;
    // Clears the code of an earlier room, and Share stays disabled until followPhase receives a
    // new code.
    setText(roomCode.get(), kNoCodeYet);
    enable(shareButton, false);
    showCard(roomCard);
    link().CreateRoom();
}

void OnlinePanels::JoinBtnClick() {
    // Each visit starts with empty slots. asked_ is left alone until a full code is entered, since
    // closing this card asks for nothing.
    typed_.clear();
    showCode();
    showCard(codeCard);
}

void OnlinePanels::CancelBtnClick() {
    // Forgotten before the link is told, so a phase event during the call cannot bring the room
    // card back.
    asked_ = Asked::nothing;
    showCard({});
    link().CancelOnline();
}

void OnlinePanels::OkBtnClick() {
    showCard({});
    link().Dismiss();
    // An ending over the field goes back home, as the win screen's Home does.
    if (UIController* ui = world().service<UIController>(); ui != nullptr && isShown(ui->gamePlayPanal)) {
        ui->HomeBtnClick();
    }
}

void OnlinePanels::ShareBtnClick() {
    // Asked for at the tap and not kept from an earlier phase; with no link there is nothing to
    // share, and the tap does nothing.
    const std::string address = link().joinLink();
    if (address.empty()) return;
    if (PluginWrapper* plugin = world().service<PluginWrapper>()) plugin->ShareText(kShareTitle, kShareWords + address);
    // The clipboard gets the bare address, while the share text has words before it. The toast
    // appears only when the copy reports success.
    if (world().app().setClipboardText(address)) world().app().showToast(kLinkCopied, kToastSeconds);
}

// ----- Code entry ------------------------------------------------------------------

bool OnlinePanels::typeLetter(char letter) {
    // Checked as a code of length 1, so the room code's own rules decide which letters count and
    // in what form they are stored. A seventh letter is refused, which keeps typed_ within
    // RoomCode::kLength.
    const std::string one(1, letter);
    const std::optional<std::string> upper = RoomCode::normalise(one, 1);
    if (!upper || typed_.size() >= RoomCode::kLength) return false;
    typed_ += *upper;
    showCode();
    return true;
}

void OnlinePanels::TypeLetter(ObjectRef key) {
    // The last character of the key's name is its letter; an unset key or an empty name types
    // nothing, and back() is never called on an empty string.
    if (key && !key->name().empty()) typeLetter(key->name().back());
}

void OnlinePanels::DeleteLetter() {
    if (!typed_.empty()) typed_.pop_back();
    showCode();
}

void OnlinePanels::EnterCodeBtnClick() {
    // A partial code never reaches the link, even if this handler is called while the Join button
    // is disabled.
    if (typed_.size() != RoomCode::kLength) return;
    asked_ = Asked::join;
    showWaiting(kJoiningRoom);
    link().JoinRoom(typed_);
}

void OnlinePanels::showCode() {
    // With two letters typed, slots 0 and 1 show them and the rest show the underscore. Join
    // follows the same length test as EnterCodeBtnClick, so the two must change together.
    for (std::size_t i = 0; i < codeSlots.size(); ++i) {
        setText(codeSlots[i].get(), i < typed_.size() ? std::string(1, typed_[i]) : kEmptySlot);
    }
    enable(joinButton, typed_.size() == RoomCode::kLength);
}

// ----- The match ---------------------------------------------------------------------

// Posted from inside the match's first lockstep frame on both devices: the
// field opens in that frame, whatever card was open.
void OnlinePanels::startMatch(int side) {
    showCard({});
    setShown(quietCard, false);
    side_ = side;
    // Assigned for both sides, so side 1 also undoes a turn left from an earlier match played as
    // side 2.
    world().screen().halfTurn = side == 2;
    UIController* ui = world().service<UIController>();
    if (ui == nullptr) return;
    // The home screen's exit prompt does not stay over the match.
    if (isShown(ui->exitPanal)) ui->ExitNoBtnClick();
    ui->StartOnlineMatch();
}

void OnlinePanels::showQuiet(const std::string& text) {
    setText(quietText.get(), text);
    // Empty text is the signal that hides the card, so one event kind serves both to raise and to
    // lower it.
    setShown(quietCard, !text.empty());
}

void OnlinePanels::showOtherEmoji(int index) {
    UIController* ui = world().service<UIController>();
    // Without a side there is no other player to show. Otherwise the other side's number is
    // passed: 2 on side 1's device, 1 on side 2's.
    if (ui == nullptr || side_ == 0) return;
    ui->FlyEmoji(index, side_ == 1 ? 2 : 1);
}

// The win screen from this device's side: its own card says who won and
// carries the online counts; the other's card only its result.
OnlineLink::Result OnlinePanels::decidedFor(bool player2Lost) const {
    if (side_ == 0) return OnlineLink::Result::none;
    // Side 1 wins exactly when side 2 lost. With side_ 2 and player2Lost true, false == true gives
    // false, so this device lost; with side_ 1 the same event gives won.
    const bool won = (side_ == 1) == player2Lost;
    return won ? OnlineLink::Result::won : OnlineLink::Result::lost;
}

void OnlinePanels::showOnlineResults(OnlineLink::Result result) {
    UIController* ui = world().service<UIController>();
    // The win screen must already be open: a match that ends without it, such as one broken off,
    // leaves its labels untouched.
    if (ui == nullptr || side_ == 0 || !isShown(ui->winPanal)) return;
    const bool won = result == OnlineLink::Result::won;
    const bool decided = result != OnlineLink::Result::none;
    const engine::SettingsStore& settings = world().settings();
    for (std::size_t i = 0; i < kWinSides.size(); ++i) {
        const WinSide& side = kWinSides[i];
        const bool mine = static_cast<int>(i) + 1 == side_;
        SceneObject* panel = ui->winPanal.get();
        setText(panel->find(side.name), mine ? kYou : kOtherPlayer);
        // True for this device's card after a win and for the other's after a loss. On side 2
        // after a loss, card 1 gives false == false and reads Win, card 2 gives true == false and
        // reads Loss.
        const bool sideWon = mine == won;
        // The headline over the winner's card says it to this device's
        // player (MatchEnding); the cards say it as a match against the
        // computer does.
        const char* words = sideWon ? kWinWords : kLossWords;
        if (decided) setText(panel->find(side.result), words, sideWon ? kWinColor : kLossColor);
        // Stored by the controller once the match is decided: shown again
        // when its phase says so, should it store them after this.
        showCount(ui->*side.winningCount, mine && decided, settings.getInt(OnlineLink::kOnlineWinsKey, 0));
        showCount(ui->*side.lossingCount, mine && decided, settings.getInt(OnlineLink::kOnlineLossesKey, 0));
    }
}
