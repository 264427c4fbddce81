// The screens controller: the panels and the score canvas, the sound switch
// and its stored setting, the win and loss counters, the back key and the
// menu buttons; also the tutorial hand and the emoji reactions.
//
// Every panel change goes through OpenPanal / ClosePanal, which keep the
// object stack as a record of openings (not of what is shown): ClosePanal
// pops the top entry whatever it closes. The back key and the exit prompt
// read that record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/TemplateRef.h"

namespace engine {
class TypeRegistry;
}

class AdioManager;
class GameController;
enum class ComputerLevel : std::int32_t;
enum class SoundClip : int;

// The emoji path: the world positions of the first eight pathObj entries,
// taken at every match start from the home screen. One per world (owned by
// its services), shared by every screens controller of it.
struct EmojiPath {
    std::vector<engine::Vec3> path;
};

// The world's screens controller (world.service<UIController>()) is the first
// one created, until it is gone; later ones leave it in place.
class UIController : public engine::Behaviour {
public:
    using ObjectRef = engine::ObjectRef;
    using TemplateRef = engine::TemplateRef;
    using Sprite = engine::Sprite;

    // Fields, in declaration order. All but SoundToggle, soundGetString,
    // handCloneObj and handPath come from the scene.
    engine::ComponentRef<AdioManager> adioManager;
    ObjectRef scoreCanvasRef;
    ObjectRef homePanal;
    ObjectRef gamePlayPanal;
    ObjectRef pausePanal;
    ObjectRef winPanal;
    // Shown and hidden directly, never recorded on the object stack.
    ObjectRef exitPanal;
    Sprite soundOff;
    Sprite soundOn;
    // The sound buttons; the first child of each carries the icon image.
    ObjectRef homePanalSoundBtton;
    ObjectRef pausePanalSoundButton;
    // 1 while sound is off, 0 while it is on.
    std::int32_t SoundToggle = 0;
    std::string soundGetString;
    ObjectRef emojipanal;
    TemplateRef emojiPrefab;
    // Emoji copies become its children and stay there, invisible, until the
    // field reset removes them.
    ObjectRef emojiSpawnPoint;
    std::vector<ObjectRef> pathObj;
    ObjectRef player1LossAndWinText;
    ObjectRef player1WinningCount;
    ObjectRef player1LossingCount;
    ObjectRef player2LossAndWinText;
    ObjectRef player2WinningCount;
    ObjectRef player2LossingCount;
    // The hand template's first child is its ring, an object with an image.
    TemplateRef handPrefab;
    ObjectRef handSpawnPoint;
    ObjectRef handParentRef;
    // The live tutorial hand, or none.
    ObjectRef handCloneObj;
    std::vector<ObjectRef> handPathObj;
    // The hand path: the world positions of the first five handPathObj entries.
    std::vector<engine::Vec3> handPath;
    Sprite halfLineSprite;
    // Hidden in an online match: neither side can stop the other's time.
    ObjectRef pauseButton;
    // The win screen's; hidden after an online match, which ends in the room.
    ObjectRef replayButton;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // Shows the panel and records it on the object stack. A panel that is
    // open already is not recorded again, so pausing and resuming, or
    // replaying, leave the stack as they found it.
    void OpenPanal(ObjectRef panalObjName);
    // Hides the panel, then drops the top entry of the object stack, which
    // need not be this panel.
    void ClosePanal(ObjectRef panalObjName);

    // Button handlers.
    void ComputerBtnClick();
    void LocalBtnClick();
    void HomeBtnClick();
    void RePlayBtnClick();
    void PauseAndPlayBtnClick();
    void SoundBtnClick();
    void ExitYesBtnClick();
    void ExitNoBtnClick();

    // Tutorial hand: a sweep along handPath, a ring pulse, and again, until
    // the match controller's IsFirstClick is set.
    void GenerateHand();
    void HandAnim();
    void HandRingAnim(ObjectRef playerobj);
    // Sends one emoji along path with the sprite of the button's image; in
    // an online match along this device's side, and to the other device.
    void GenerateEmoji(ObjectRef emojiparent);
    // The emoji panel's emoji `index` along side `side`'s path (side 2's is
    // side 1's turned half a turn about the centre), facing this device's
    // player.
    void FlyEmoji(int index, int side);

    // Opens the field for an online match as the two-player button does, in
    // the frame the match starts on both devices.
    void StartOnlineMatch();

    static void registerType(engine::TypeRegistry& registry);

private:
    // Shows the exit prompt with this question and the line under it.
    void showExitPrompt(const std::string& question, const std::string& detail);
    // The back key: closes an open dialog, leaves the win screen for home,
    // or raises the exit prompt.
    void answerBackKey();
    void showExitPromptOverMatch();
    // Whether the field's match is an online one (its time is never stopped).
    bool onlineMatch() const;
    void openTwoSidedField(bool online);
    void flyEmoji(const Sprite& sprite, int side);
    // How far (in world units) a flight's start moves in the emoji's layer so that it leaves
    // from the emoji bar as drawn (which keeps to the screen's bottom edge,
    // below the canvas's on a tall phone), or for the other player's emoji
    // from as far beyond the far end.
    engine::Vec2 emojiStartShift(const engine::SceneObject& emoji, bool ownFlight) const;
    // Whether the match stands paused: its pause card shown, or held under
    // the exit prompt.
    bool matchPaused() const;
    // Stops a running match behind its pause card, as the pause button does.
    void pauseMatch();
    // A match that is over cannot stay paused: its pause card goes and time
    // runs, so the win screen comes in.
    void endPause();
    // Dialogs never stack: the exit prompt stands in the pause card's place
    // and gives it back on "no".
    void tuckPauseUnderPrompt();
    void pauseInBackground();
    void prepareHandPath();
    void prepareEmojiPath();
    void listenToTheMatch();
    void showWinScreen(const GameController& match);
    void showResults(GameController& match, bool player2Lost);
    void countForTheLevel(ComputerLevel level, bool playerWon);
    void clearAfterReset();
    void setSoundIcons(const Sprite& icon);
    void playClip(SoundClip clip);
    void resetBothScores();

    // The pause card is hidden under the exit prompt, still recorded on the
    // object stack, and shows again when the prompt closes with "no".
    bool pauseUnderPrompt_ = false;
};
