/*
 * Checks that opening a panel through UIController activates it, puts it on the world's stack and
 * logs it.
 */
#include "game/services/StackManager.h"
#include "game/support/MatchFixture.h"
#include "game/ui/UIController.h"

namespace game_test {
namespace {

class UIControllerTest : public MatchTest {};

TEST_F(UIControllerTest, OpeningAPanelShowsItAndRecordsItOnTheStack) {
    UIController& ui = f.ui();
    // The panel must start hidden, or the check after OpenPanal would prove nothing.
    ASSERT_FALSE(ui.winPanal->activeSelf());
    ui.OpenPanal(ui.winPanal);
    EXPECT_TRUE(ui.winPanal->activeSelf());
    ASSERT_EQ(StackManager::stackOf(f.world).size(), 1u);
    EXPECT_EQ(StackManager::stackOf(f.world).back(), ui.winPanal);
    EXPECT_EQ(f.log.lines().back(), "WinPanal pusshobjname");
}

}  // namespace
}  // namespace game_test
