/*
 * Checks that controllers added later do not replace the ones the world already serves, and that
 * lowering a waiting sheep's head picks its picture by kind.
 */
#include "engine/ui/Image.h"
#include "game/match/GameController.h"
#include "game/support/MatchFixture.h"
#include "game/ui/UIController.h"

namespace game_test {
namespace {

using engine::SceneObject;

class MatchControllerTest : public MatchTest {};

TEST_F(MatchControllerTest, ASecondControllerLeavesTheFirstInPlace) {
    GameController& first = f.game();
    UIController& firstScreens = f.ui();
    SceneObject& extra = f.world.createObject("Extra");
    extra.addComponent<GameController>();
    extra.addComponent<UIController>();
    // The world must still hand out the first instances, since other code reaches the match and
    // the screens through this lookup.
    EXPECT_EQ(f.world.service<GameController>(), &first);
    EXPECT_EQ(f.world.service<UIController>(), &firstScreens);
}

TEST_F(MatchControllerTest, TheLoweredHeadShowsForEveryKindButKindZero) {
    GameController& g = f.game();
    for (int kind = 0; kind < 3; ++kind) {
        SceneObject& sheep = f.addWaitingSheep(Side::Player2, 0, kind);
        g.SetSheepDownHead(sheep.ref(), kind, g.p2_SheepDownHead);
        const auto& picture = sheep.find("Head")->getComponent<engine::Image>()->sprite;
        // Kind 0 keeps the ordinary picture p2_SheepHead[0]; kinds 1 and 2 take the entry with
        // their own index from p2_SheepDownHead.
        EXPECT_EQ(picture, kind == 0 ? g.p2_SheepHead[0] : g.p2_SheepDownHead[static_cast<std::size_t>(kind)]);
    }
}

}  // namespace
}  // namespace game_test
