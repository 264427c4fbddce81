// The match controller: queues, launching, the computer opponent, scores and
// the reset, over the state in MatchState. It tells the screens of a match
// over, decided or reset through the world's GameEvents, and hears the
// sheep's goals there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/match/MatchState.h"
#include "game/match/SheepLauncher.h"

namespace engine {
class TypeRegistry;
}

struct GameEvent;
class ComputerOpponent;
class SheepQueue;

// The world's match controller (world.service<GameController>()): the first
// one created, until it is gone; later ones leave it in place. Its routines
// and the refill gate read that one, not themselves.
class GameController : public engine::Behaviour, public MatchState, public SheepLauncher {
public:
    GameController();
    ~GameController() override;
    void onCreate() override;

    // Sheep queues.
    void P1_LoadAllplayer();
    void P2_LoadAllplayer();
    void FindSheepHeadIndex();
    void P2_FindSheepHeadIndex();
    void SheepSliderLoadingAnimation(ObjectRef refillImage);
    void P2_SheepSliderLoadingAnimation(ObjectRef refillImage);
    void SetSheepDownHead(ObjectRef sheep, int kind, const std::vector<Sprite>& downHeads);

    // Launching. GenerateSheep makes the side's next kind wait on the lane's
    // spawn point (the lanes' generator entry points call it).
    void GenerateSheep(const Side& side, const ObjectRef& lane) override;
    void LoadedSheepMoving(ObjectRef sheep, ObjectRef lane) override;
    void SliderSheepMovingAnimation();
    void P2_SliderSheepMovingAnimation();
    // The side's lane lock after a launch. Run on the lane behaviour that
    // handled the tap, not on this controller. Its end gives the lanes back to
    // a person only where a person plays them.
    engine::Routine LineInterctableFalse(const Side& side);

    // Computer opponent. The cycle is started by its name "GeneratePlayer2Sheep".
    engine::Routine GeneratePlayer2Sheep();
    void LoadingPlayer2Sheep();
    // Above Easy the computer plays side 2 by its queue from a seat: the
    // match's start (P1_LoadAllplayer) gives it a fresh one, seeded from the
    // match's draws, and the reset takes it away.
    bool computerSeated() const;

    // Scores, win check and game over.
    void ScoreValue(ObjectRef scoreBar, float currentFill, float targetFill);
    void AnimationScoreText(ObjectRef dropLabel, int points);
    // Ends the match when a counter reads "0": that side loses; when both
    // do, the emptier bar loses (equal bars: side 1).
    void CheckWin();
    // Ends the match with its closing sound: the fanfare, or the "aw" when
    // the ending does not celebrate (MatchOutcome).
    void GameOver(SoundClip clip = SoundClip::matchOver);
    void SetWinngingAndLossingCount(ObjectRef resultLabel, const std::string& text, const engine::Color& color,
                                    ObjectRef counterLabel);
    int WinningAndLosssingValue(ObjectRef counterLabel);

    // Match reset.
    void ResetGameplay();
    void DestroyLineChilds(const std::vector<ObjectRef>& lanes);
    void ResetScore(ObjectRef scoreBar, ObjectRef counter, ObjectRef dropLabel);
    void TweenCancle();
    void TweenResume();

    static void registerType(engine::TypeRegistry& registry);

private:
    // A refused waiting sheep stays in view for a moment before it goes.
    engine::Routine DestroyAfter(ObjectRef target, double seconds);
    // The computer's wait when it found no free lane: its head stays, and the
    // placement is tried again afterwards.
    engine::Routine RetryPlayer2Sheep();
    // Whether the side's counter label shows exactly this text.
    bool counterReads(const Side& side, const char* text) const;
    // The side's queue, over this controller.
    SheepQueue queueOf(const Side& side);
    void seatComputer();
    // Plays the seat's frame every frame until the reset stops it.
    engine::Routine PlayComputerSeat();

    std::unique_ptr<ComputerOpponent> computer_;
};
