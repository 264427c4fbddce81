// The online match's screens: the home screen's online card and the cards
// it leads to (a room's code with Share, the code entry with its keypad, the
// waiting card, the ending card with its words), the card over a frozen
// field while the other device is quiet, and the online parts of a match:
// it opens the field in the frame the match starts, turns the view half a
// turn on side 2's device, shows the other player's emoji, and puts this
// device's side and the online counts on the win screen.
//
// A scene object carries it; the world's first is world.service<OnlinePanels>()
// until it is gone. It talks to the match through its OnlineLink
// (the world's OnlineController) and hears it (and the match) through the
// world's GameEvents, subscribed in onCreate and held weakly; it follows the
// controller's phase whoever started an online match (the web page may join
// a room by itself). Nothing here touches the world's time scale or its
// random source, and what it changes on the field is changed alike on both
// devices, so the lockstep match stays the same on both.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"
#include "game/online/OnlineLink.h"
#include "game/ui/BackKeyTaker.h"

namespace engine {
class TypeRegistry;
}

struct GameEvent;
class OnlineLink;

class OnlinePanels : public engine::Behaviour, public BackKeyTaker {
public:
    using ObjectRef = engine::ObjectRef;

    // From the scene: the cards (each a panel shown or hidden whole) ...
    ObjectRef choiceCard;
    ObjectRef roomCard;
    ObjectRef codeCard;
    ObjectRef waitCard;
    ObjectRef endCard;
    ObjectRef quietCard;
    // ... their labels ...
    ObjectRef roomCode;
    ObjectRef waitText;
    ObjectRef endText;
    ObjectRef quietText;
    std::vector<ObjectRef> codeSlots;
    // ... and the buttons that are enabled or hidden as the state goes.
    ObjectRef joinButton;
    ObjectRef shareButton;

    void onCreate() override;

    // Button handlers.
    void OnlineBtnClick();
    void QuickBtnClick();
    void CreateBtnClick();
    void JoinBtnClick();
    // The key's object name ends in its letter.
    void TypeLetter(ObjectRef key);
    void DeleteLetter();
    void EnterCodeBtnClick();
    void ShareBtnClick();
    void CancelBtnClick();
    void CloseBtnClick();
    void OkBtnClick();

    // The back key over an online card answers it as its way out does
    // (Cancel, or OK); false when no card is open.
    bool CloseOnBack() override;

    // The code entry: a letter of the room codes' alphabet, in either case,
    // while fewer than six are typed; false (and nothing typed) otherwise.
    bool typeLetter(char letter);
    // The online card shown ("choice", "room", "code", "wait", "end"), or
    // nullptr; and whether the quiet card is up.
    const char* openCard() const;
    bool quietShown() const;
    const std::string& typedCode() const { return typed_; }
    int side() const { return side_; }

    static void registerType(engine::TypeRegistry& registry);

private:
    enum class Asked { nothing, quick, create, join };

    void hear(const GameEvent& event);
    void followPhase();
    void startMatch(int side);
    void showQuiet(const std::string& text);
    void showOtherEmoji(int index);
    // The result of a match that side 2 lost or not, for this device.
    OnlineLink::Result decidedFor(bool player2Lost) const;
    // The win screen's names, and with a result its words and counts.
    void showOnlineResults(OnlineLink::Result result);
    // Shows one card (or none) and hides the others.
    void showCard(const ObjectRef& card);
    void showWaiting(const char* words);
    void showCode();
    OnlineLink& link();

    std::string typed_;
    // What this device asked for last, which picks the card a phase opens.
    Asked asked_ = Asked::nothing;
    // This device's side from the match's start until the controller is
    // idle again; 0 outside an online match.
    int side_ = 0;
};
