// The computer above Easy plays side 2 from a seat, by the queue and the lane
// lock a player has, while a person's touches on side 2 stay refused.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "engine/ui/Button.h"
#include "game/computer/ComputerSeat.h"
#include "game/lanes/LineController.h"
#include "game/match/GameController.h"
#include "game/sheep/SheepController.h"
#include "game/support/MatchFixture.h"

namespace game_test {
namespace {

using engine::SceneObject;

// The lock is shorter than the refill, so from 1.0 to 4.5 s after a launch the lanes are open
// while the queue is still filling.
constexpr double kRefillSeconds = 4.5;
constexpr double kLockSeconds = 1.0;

// Always the lane it is set to, every frame, and how often it was asked.
class SetLane : public ComputerStrategy {
public:
    // Never returns an empty answer, so a frame without a tap in the test below is the seat's
    // doing and not the strategy's.
    std::optional<std::size_t> nextLaunch(const MatchState&, const MatchState::Side&, double) override {
        ++asked;
        return lane;
    }
    std::size_t lane = 0;
    int asked = 0;
};

class ComputerSeatTest : public MatchTest {
protected:
    GameController& g = f.game();
    // When each of side 2's sheep was first seen walking.
    std::map<std::uint64_t, double> launchedAt;

    // The level is set before the button is tapped, so the match starts with it in place.
    void startAt(ComputerLevel level) {
        g.computerLevel = level;
        f.step();
        f.tap("HomePanal/ComputerButton");
    }
    // Steps one frame at a time, so a launch is timed to the frame. The 1e-9 keeps rounding in the
    // summed game time from adding an extra frame.
    void watch(double seconds) {
        const double until = f.world.gameTime() + seconds;
        while (f.world.gameTime() < until - 1e-9) {
            f.step();
            for (SceneObject* sheep : f.sheepIn(Side::Player2)) {
                // emplace leaves an existing entry alone, so each sheep id keeps the time it was
                // first seen walking.
                if (sheep->getComponent<SheepController>()->isMove) launchedAt.emplace(sheep->id(), f.world.gameTime());
            }
        }
    }
    bool side2Tappable() {
        for (int i = 0; i < kLanesPerSide; ++i) {
            if (f.lane(Side::Player2, i).getComponent<engine::Button>()->interactable) return true;
        }
        return false;
    }
};

TEST_F(ComputerSeatTest, AtNormalSideTwoShowsItsQueueAndLaunchesNoFasterThanItsRefill) {
    startAt(ComputerLevel::normal);
    EXPECT_TRUE(g.computerSeated());
    EXPECT_FALSE(f.computerHolder().activeSelf());
    EXPECT_EQ(f.computerHolder().childCount(), 0u) << "no computer head";
    for (int slot = 0; slot < kSlotsPerSide; ++slot) {
        EXPECT_TRUE(f.slot(Side::Player2, slot).activeSelf());
        EXPECT_NE(f.queueHead(Side::Player2, slot), nullptr) << slot;
    }
    EXPECT_FALSE(g.twoPlayers()) << "still a match against the computer";

    watch(20.0);
    ASSERT_GE(launchedAt.size(), 4u) << "about one launch a refill";
    std::vector<double> times;
    for (const auto& [id, at] : launchedAt) times.push_back(at);
    // The map is ordered by sheep id, not by time, so the times are sorted before the gaps are
    // taken.
    std::sort(times.begin(), times.end());
    for (std::size_t i = 1; i < times.size(); ++i) {
        // The 0.05 s allows for launch times being read only once a frame.
        EXPECT_GE(times[i] - times[i - 1], kRefillSeconds - 0.05) << "launch " << i;
    }
    // 20 / 4.5 rounds down to 4 full refills, plus the launch that needs no refill first: at most
    // 5.
    EXPECT_LE(times.size(), static_cast<std::size_t>(20.0 / kRefillSeconds) + 1);
}

TEST_F(ComputerSeatTest, APersonsTouchOnSideTwoStaysRefusedThroughTheSeatsLaneLocks) {
    startAt(ComputerLevel::hard);
    // 1.5 s is past the lane lock but well short of the refill, so exactly one launch fits in.
    watch(kLockSeconds + 0.5);
    ASSERT_EQ(launchedAt.size(), 1u) << "the seat launched at once";
    EXPECT_FALSE(g.p2_LanesLocked) << "its lock is over";
    EXPECT_FALSE(side2Tappable());
    EXPECT_TRUE(f.lane(Side::Player1, 0).getComponent<engine::Button>()->interactable);

    const engine::ObjectRef selected = g.p2_ClickedLineObjectRef;
    // Takes a lane the seat did not choose, so an accepted tap would show as a changed selection.
    const int other = selected == f.lane(Side::Player2, 0).ref() ? 1 : 0;
    f.tapLane(Side::Player2, other);
    EXPECT_EQ(g.p2_ClickedLineObjectRef, selected);
    EXPECT_TRUE(f.line(Side::Player2, other).spawnObj.empty());
}

TEST_F(ComputerSeatTest, TheSeatsTapsWaitOutTheLaneLockAndTheQueue) {
    // A match against Normal's side 2 as the computer button leaves it, with
    // only this test's seat on it.
    f.step();
    g.selectstage = SelectStage::computer;
    g.computerLevel = ComputerLevel::normal;
    g.P2_LoadAllplayer();
    // The match is set up by hand here, so side 2's buttons are switched off by hand too; the
    // later check on the lock's end depends on it.
    for (int i = 0; i < kLanesPerSide; ++i)
        f.lane(Side::Player2, i).getComponent<engine::Button>()->interactable = false;
    auto strategy = std::make_unique<SetLane>();
    // Taken before the pointer is moved into the seat. Moving a unique_ptr does not move the
    // object, so the test can still change the lane and read the count.
    SetLane& choice = *strategy;
    ComputerSeat seat(MatchState::kPlayer2Side, std::move(strategy));
    // Counts only sheep that are walking; one that is readied but still waiting for the refill is
    // left out.
    auto walkingIn = [&](int lane) {
        int walking = 0;
        for (SceneObject* one : f.sheepIn(f.lane(Side::Player2, lane))) {
            walking += one->getComponent<SheepController>()->isMove ? 1 : 0;
        }
        return walking;
    };

    ASSERT_TRUE(seat.playFrame(g, f.world));
    EXPECT_EQ(walkingIn(0), 1);
    EXPECT_TRUE(g.p2_LanesLocked);
    choice.lane = 1;
    EXPECT_FALSE(seat.playFrame(g, f.world)) << "locked";
    // 1.1 s after the launch the lock is over, with about 3.4 s of the refill left.
    f.stepSeconds(kLockSeconds + 0.1);
    EXPECT_FALSE(g.p2_LanesLocked);
    EXPECT_FALSE(g.Isplayer2PreLoadingisComplete) << "the queue refills";
    EXPECT_FALSE(side2Tappable()) << "the lock's end leaves a person out";

    // Unlocked but refilling: the tap readies the next sheep, which goes when
    // the refill ends.
    EXPECT_TRUE(seat.playFrame(g, f.world));
    EXPECT_EQ(f.line(Side::Player2, 1).spawnObj.size(), 1u);
    EXPECT_EQ(walkingIn(1), 0);
    // 4.5 - 1.0 - 0.2 is 3.3 s, which brings the total to 4.4 s, just before the refill ends. The
    // next 0.2 s goes past it to 4.6 s.
    f.stepSeconds(kRefillSeconds - kLockSeconds - 0.2);
    EXPECT_EQ(walkingIn(1), 0);
    f.stepSeconds(0.2);
    EXPECT_EQ(walkingIn(1), 1);

    g.IsGameover = true;
    const int before = choice.asked;
    EXPECT_FALSE(seat.playFrame(g, f.world));
    EXPECT_EQ(choice.asked, before) << "nothing is asked once the match is over";
}

TEST_F(ComputerSeatTest, TheResetTakesTheSeatAwayAndEasyHasNone) {
    startAt(ComputerLevel::normal);
    watch(1.0);
    g.ResetGameplay();
    EXPECT_FALSE(g.computerSeated());
    // The launch from before the reset would otherwise still be in the map and fail the check
    // below.
    launchedAt.clear();
    // Two refills, 9 s, is time enough for a seat that was still there to launch again.
    watch(2 * kRefillSeconds);
    EXPECT_TRUE(launchedAt.empty());
    EXPECT_TRUE(f.sheepIn(Side::Player2).empty());

    g.computerLevel = ComputerLevel::easy;
    g.P1_LoadAllplayer();
    EXPECT_FALSE(g.computerSeated());
}

}  // namespace
}  // namespace game_test
