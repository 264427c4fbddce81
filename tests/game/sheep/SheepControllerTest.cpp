// Walking, contacts, groups and pushing.
#include <string>
#include <vector>

#include "tests/game/sheep/SheepFixture.h"

namespace sheep_test {
namespace {

// Compares each axis on its own. Positions summed over many frames gather rounding error, so the
// walking test passes a wider tolerance than the default.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::vector<SceneObject*> childrenOf(SceneObject& parent) {
    return parent.children();
}

// The text sits on the first child of the group's label. Child 3 carries side 1's total and child
// 2 carries side 2's.
std::string labelText(SceneObject& group, int index) {
    return group.child(static_cast<std::size_t>(index))->child(0)->getComponent<engine::Text>()->text;
}

// Gives every test a lane for each side, 20 units below and above the origin, clear of the spot
// where most tests place their sheep. Lane names matter, because a new group takes the name of the
// parent of side 1's sheep.
class SheepMotionTest : public SheepFixture {
protected:
    SceneObject& lane1 = makeLane("Line1", 1, {0, -20, 0});
    SceneObject& lane2 = makeLane("P2Line1", 2, {0, 20, 0});
};

// Distance depends on elapsed time and not on the frame count: at speed 2, 60 short frames and 20
// long ones each add 2 units. Direction comes from the sheep's own axes, so under a parent turned
// by 180 degrees a speed of 1 leads to y = -2 after the two seconds.
TEST_F(SheepMotionTest, WalksAlongItsOwnAxesAtItsSpeedWhileMovingAndNotOver) {
    SceneObject& walker = makeSheep({.position = {0, 0, 0}, .parent = &lane1, .speed = 2.0f, .isMove = true});
    SceneObject& idle = makeSheep({.position = {5, 0, 0}, .parent = &lane1, .speed = 2.0f});
    // A lane turned upside down: "forward" is then down the screen.
    SceneObject& turned = world.createObject("Turned");
    turned.setLocalEulerAngles({0, 0, 180});
    SceneObject& upsideDown = makeSheep({.position = {-5, 0, 0}, .parent = &turned, .speed = 1.0f, .isMove = true});

    frames(60);  // 1 s at 60 frames a second
    expectNear(walker.position(), {0, 2, 0}, 1e-3f);
    frames(20, 1.0 / 20);  // 1 s at 20 frames a second
    expectNear(walker.position(), {0, 4, 0}, 1e-3f);
    expectNear(idle.position(), {5, 0, 0});
    expectNear(upsideDown.position(), {-5, -2, 0}, 1e-3f);

    // Game over stops a sheep whose isMove is still set.
    game->IsGameover = true;
    frames(30);
    expectNear(walker.position(), {0, 4, 0}, 1e-3f);
}

// The tag on the other body decides: the box tagged "Destroy" removes the sheep it overlaps, while
// an untagged box at the same distance leaves the sheep in place and not even marked as collided.
// Neither contact forms a group.
TEST_F(SheepMotionTest, DestroyZoneRemovesTheSheepAndOtherBodiesChangeNothing) {
    SceneObject& side1 = makeSheep({.side = 1, .position = {0, 0, 0}, .parent = &lane1});
    SceneObject& side2 = makeSheep({.side = 2, .position = {4, 0, 0}, .parent = &lane2});
    EXPECT_EQ(sheepOf(side1).destroyObject, game->player2Destroy);
    EXPECT_EQ(sheepOf(side2).destroyObject, game->player1Destroy);

    SceneObject& zone = world.createObject("Zone");
    zone.setTag("Destroy");
    zone.setPosition({0, 0.9f, 0});
    zone.addComponent<engine::BoxCollider>();
    SceneObject& wall = world.createObject("Wall");
    wall.setPosition({4, 0.9f, 0});
    wall.addComponent<engine::BoxCollider>();
    // Taken before the contact, because the reference reads as empty once the object is destroyed,
    // whereas side1 itself may no longer be used.
    const ObjectRef gone = side1;

    frames(3);
    EXPECT_FALSE(gone);
    // Guards the next line, which reads side2's component and needs the sheep to be alive.
    ASSERT_TRUE(side2.ref());
    EXPECT_FALSE(sheepOf(side2).isCollided);
    EXPECT_TRUE(zone.ref());
    EXPECT_EQ(game->generateLineParent->childCount(), 0u);
}

// Fight points of both sides, and which sheep's handler runs first.
struct Meeting {
    // Side 1's points, expected as player1score and in the label at child 3.
    int fight1;
    int fight2;
    float directionY;  // 0: the template's direction, untouched
    // Whether the group is pushed at all; false for equal points, as with 20 against 20.
    bool moving;
    bool side1First;
};

// Names the case in test listings instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const Meeting& c, std::ostream* os) {
    *os << c.fight1 << " vs " << c.fight2;
}

class OpposingContactTest : public SheepMotionTest, public ::testing::WithParamInterface<Meeting> {};

// Two walking sheep of opposite sides meet and end up in one new group, each in its side's
// container. The stronger side pushes: 30 against 10 gives direction +1, towards side 2, and 10
// against 30 gives -1. Running each pair in both creation orders shows that the result doesn't
// depend on which handler comes first.
TEST_P(OpposingContactTest, FormsAGroupPushedTowardsTheWeakerSide) {
    const Meeting m = GetParam();
    auto makeS = [&] {
        return &makeSheep({.side = 1,
                           .position = {0, 0, 0},
                           .parent = &lane1,
                           .fightPoint = m.fight1,
                           .speed = 1.0f,
                           .isMove = true});
    };
    auto makeO = [&] {
        return &makeSheep({.side = 2,
                           .position = {0, 0.9f, 0},
                           .parent = &lane2,
                           .fightPoint = m.fight2,
                           .speed = 1.0f,
                           .isMove = true});
    };
    // Collider ids follow creation, and the older collider's handler runs first.
    SceneObject* s = m.side1First ? makeS() : nullptr;
    SceneObject* o = makeO();
    // Side 1's sheep is made here when it has to be the younger one; otherwise it already exists
    // from before side 2's.
    if (s == nullptr) s = makeS();
    // Values set on side 2's sheep alone, so that finding them on the group below proves they were
    // copied from this sheep.
    o->getComponent<engine::RectTransform>()->pivot = {0.5f, 0.25f};
    o->setLocalScale({1.5f, 1.5f, 1.0f});

    frames(2);  // the first physics step
    SceneObject& groups = *game->generateLineParent.get();
    ASSERT_EQ(groups.childCount(), 1u);
    SceneObject& g = *groups.child(0);
    // The name comes from side 1's lane, not from "P2Line1".
    EXPECT_EQ(g.name(), "Line1");
    EXPECT_EQ(childrenOf(*g.child(0)), std::vector<SceneObject*>{s});
    EXPECT_EQ(childrenOf(*g.child(1)), std::vector<SceneObject*>{o});
    EXPECT_EQ(g.getComponent<engine::RectTransform>()->pivot, Vec2(0.5f, 0.25f));
    expectNear(g.localScale(), {1.5f, 1.5f, 1.0f});

    const auto& line = *g.getComponent<LineParentController>();
    EXPECT_EQ(line.player1score, m.fight1);
    EXPECT_EQ(line.player2score, m.fight2);
    EXPECT_EQ(line.IsMoving, m.moving);
    expectNear(line.direction, {0, m.directionY, 0});
    EXPECT_EQ(labelText(g, 3), std::to_string(m.fight1));
    EXPECT_EQ(labelText(g, 2), std::to_string(m.fight2));
    // Both labels already hold the totals but stay hidden at this size; JoinTest covers when they
    // appear.
    EXPECT_FALSE(g.child(2)->activeSelf());
    EXPECT_FALSE(g.child(3)->activeSelf());

    for (SceneObject* sheep : {s, o}) {
        EXPECT_TRUE(sheepOf(*sheep).isCollided);
        EXPECT_TRUE(sheepOf(*sheep).isJointAndColide);
        EXPECT_FALSE(sheepOf(*sheep).isMove);
    }
    // They walk no more; only their group may carry them.
    const Vec3 before = s->localPosition();
    // Local positions are measured inside the group's container, so they stay fixed even while a
    // push moves the group itself.
    frames(10);
    expectNear(s->localPosition(), before);
}

// Each pair of points appears twice, once for each creation order.
INSTANTIATE_TEST_SUITE_P(Totals, OpposingContactTest,
                         ::testing::Values(Meeting{30, 10, 1.0f, true, true}, Meeting{30, 10, 1.0f, true, false},
                                           Meeting{10, 30, -1.0f, true, true}, Meeting{10, 30, -1.0f, true, false},
                                           Meeting{20, 20, 0.0f, false, true}, Meeting{20, 20, 0.0f, false, false}));

// The meeting sound follows side 1's sheep alone, whichever handler runs
// first: 40 fight points sound effect 2, any other value effect 1.
struct MeetingSound {
    // Decides the sound, unlike fight2, which is there to show that it has no influence.
    int fight1;
    int fight2;
    bool side1First;
    const char* effect;
};

// Names the case in test listings instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const MeetingSound& c, std::ostream* os) {
    *os << c.fight1 << " vs " << c.fight2 << (c.side1First ? ", side 1 first" : ", side 2 first");
}

class MeetingSoundTest : public SheepMotionTest, public ::testing::WithParamInterface<MeetingSound> {};

// The sheep overlap from the start, so neither has to walk. Both handlers run, yet the record must
// hold exactly one effect.
TEST_P(MeetingSoundTest, FollowsTheFightPointOfSideOnesSheep) {
    const MeetingSound m = GetParam();
    auto makeS = [&] { makeSheep({.side = 1, .position = {0, 0, 0}, .parent = &lane1, .fightPoint = m.fight1}); };
    auto makeO = [&] { makeSheep({.side = 2, .position = {0, 0.9f, 0}, .parent = &lane2, .fightPoint = m.fight2}); };
    if (m.side1First) makeS();
    makeO();
    if (!m.side1First) makeS();
    frames(2);
    ASSERT_EQ(game->generateLineParent->childCount(), 1u);
    EXPECT_EQ(audio.played(), std::vector<std::string>{m.effect});
}

// 41 against 40 covers two mistakes at once: reading the rule as "40 or more", and letting side
// 2's 40 choose the sound.
INSTANTIATE_TEST_SUITE_P(Fights, MeetingSoundTest,
                         ::testing::Values(MeetingSound{40, 10, true, "effect2"},
                                           MeetingSound{40, 10, false, "effect2"},
                                           MeetingSound{10, 40, true, "effect1"},
                                           MeetingSound{41, 40, false, "effect1"}));

// Forming a group is left to side 1's handler; side 2's handler just sets isCollided on both
// sheep. Calling it by hand shows its share alone, since in a physics step both handlers would
// run.
TEST_F(SheepMotionTest, SideTwosRunOfAnOpposingContactOnlyMarksBothCollided) {
    // The two stand 6 units apart and no frame is run, so the hand-made contact is the only one.
    SceneObject& s = makeSheep({.side = 1, .position = {0, -3, 0}, .parent = &lane1, .isMove = true});
    SceneObject& o = makeSheep({.side = 2, .position = {0, 3, 0}, .parent = &lane2, .isMove = true});
    // Built as side 2 sees it: its own collider first, then the collider and the object it has
    // met.
    engine::Contact contact{o.getComponent<engine::BoxCollider>(), s.getComponent<engine::BoxCollider>(), s};

    sheepOf(o).onContactBegin(contact);
    EXPECT_TRUE(sheepOf(s).isCollided);
    EXPECT_TRUE(sheepOf(o).isCollided);
    for (SceneObject* sheep : {&s, &o}) {
        EXPECT_TRUE(sheepOf(*sheep).isMove);
        EXPECT_FALSE(sheepOf(*sheep).isJointAndColide);
    }
    EXPECT_EQ(s.parent(), &lane1);
    EXPECT_EQ(o.parent(), &lane2);
    EXPECT_EQ(game->generateLineParent->childCount(), 0u);
}

// Two effects start together when a group forms: a fade that ends by hiding the cloud, and a
// widening along x. The cloud is sampled just after the start, after the fade, and once the
// widening has ended.
TEST_F(SheepMotionTest, DustCloudShowsWhiteWidensAndHidesAfterHalfASecond) {
    makeSheep({.side = 1, .position = {0, 0, 0}, .parent = &lane1});
    makeSheep({.side = 2, .position = {0, 0.9f, 0}, .parent = &lane2});
    frames(2);
    SceneObject& cloud = *game->generateLineParent->child(0)->find("Cloud");
    EXPECT_TRUE(cloud.activeSelf());
    const engine::Color color = cloud.getComponent<engine::Image>()->color;
    EXPECT_EQ((std::vector<float>{color.r, color.g, color.b}), (std::vector<float>{1, 1, 1}));
    // A linear fade over half a second loses 1/30 of its opacity in one frame of 1/60 s, which
    // leaves about 0.97.
    EXPECT_GT(color.a, 0.9f);  // made opaque, one frame into its fade

    run(0.55);
    EXPECT_FALSE(cloud.activeSelf());
    // A little over one second has passed in total by now. The cloud's scale can still be read
    // although it is inactive: x must be doubled and y unchanged.
    run(0.5);
    EXPECT_NEAR(cloud.localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(cloud.localScale().y, 1.0f, 1e-4f);
}

// A bump within one side makes both sheep stop where they are, still in their lane and without a
// group. When an opponent then meets the front one, the back sheep is taken along because it is
// already marked as collided, and its points count: 10 + 15 = 25.
TEST_F(SheepMotionTest, WalkingSameSideSheepBumpStopAndAreTakenTogetherIntoTheNextGroup) {
    SceneObject& front =
        makeSheep({.position = {0, 0, 0}, .parent = &lane1, .fightPoint = 10, .speed = 1.0f, .isMove = true});
    SceneObject& back =
        makeSheep({.position = {0, -1.5f, 0}, .parent = &lane1, .fightPoint = 15, .speed = 3.0f, .isMove = true});
    // The gap of 1.5 closes at 3 - 1 = 2 units a second, so even the centres would meet after 0.75
    // s; one second is enough for the contact.
    run(1.0);  // the faster one catches up
    for (SceneObject* sheep : {&front, &back}) {
        EXPECT_FALSE(sheepOf(*sheep).isMove);
        EXPECT_TRUE(sheepOf(*sheep).isCollided);
        EXPECT_TRUE(sheepOf(*sheep).isJointAndColide);
        EXPECT_EQ(sheep->parent(), &lane1);
    }
    EXPECT_EQ(game->generateLineParent->childCount(), 0u);

    // Placed relative to the front sheep, which has walked on from its starting point.
    makeSheep({.side = 2, .position = front.position() + Vec3(0, 0.9f, 0), .parent = &lane2, .fightPoint = 20});
    frames(2);
    SceneObject& g = *game->generateLineParent->child(0);
    EXPECT_EQ(childrenOf(*g.child(0)), (std::vector<SceneObject*>{&front, &back}));
    EXPECT_EQ(g.getComponent<LineParentController>()->player1score, 25);
    EXPECT_EQ(lane1.childCount(), 1u);  // only the spawn point stays
}

// A group of one side 1 sheep against `fight2`, then sheep joining from
// behind, each touching the one before.
class JoinTest : public SheepMotionTest {
protected:
    // Returns side 1's sheep so that a test can place the next one right behind it. The frames
    // have to run first, because the group exists only after the contact has been handled.
    SceneObject& startGroup(int fight1, int fight2) {
        SceneObject& s = makeSheep({.position = {0, 0, 0}, .parent = &lane1, .fightPoint = fight1});
        makeSheep({.side = 2, .position = {0, 0.9f, 0}, .parent = &lane2, .fightPoint = fight2});
        frames(2);
        return s;
    }
    // Needs at least one group to exist, and returns the first.
    SceneObject& group() { return *game->generateLineParent->child(0); }
    LineParentController& line() { return *group().getComponent<LineParentController>(); }
};

// Adds sheep of 10 points one by one against a fixed 35. The total is counted again at each join,
// so at 20 and 30 side 1 is pushed back, and from the fourth sheep on, 40 against 35 turns the
// direction to +1.
TEST_F(JoinTest, JoiningSheepRecountTheTotalsAndFiveInAContainerShowTheLabels) {
    SceneObject* last = &startGroup(10, 35);
    SceneObject& container = *group().child(0);
    for (int count = 2; count <= 6; ++count) {
        // Measured from where the previous sheep is now, since the moving group carries it along.
        // A distance of 0.9 makes the two overlap.
        last = &makeSheep({.position = last->position() - Vec3(0, 0.9f, 0),
                           .parent = &lane1,
                           .fightPoint = 10,
                           .speed = 1.0f,
                           .isMove = true});
        frames(2);
        SCOPED_TRACE(count);
        ASSERT_EQ(container.childCount(), static_cast<std::size_t>(count));
        EXPECT_EQ(last->parent(), &container);
        EXPECT_FALSE(sheepOf(*last).isMove);
        EXPECT_TRUE(sheepOf(*last).isJointAndColide);
        EXPECT_EQ(line().player1score, 10 * count);
        EXPECT_EQ(labelText(group(), 3), std::to_string(10 * count));
        EXPECT_EQ(labelText(group(), 2), "35");
        // 40 against 35 turns the push round.
        EXPECT_EQ(line().direction.y, count < 4 ? -1.0f : 1.0f);
        EXPECT_TRUE(line().IsMoving);
        // The labels are switched on when the container reaches five sheep, not at any size from
        // five up.
        const bool shown = count == 5;
        EXPECT_EQ(group().child(2)->activeSelf(), shown);
        EXPECT_EQ(group().child(3)->activeSelf(), shown);
        if (shown) {
            // Hidden again by hand, so that the sixth sheep can show that a further join leaves
            // them off.
            group().child(2)->setActive(false);
            group().child(3)->setActive(false);
        }
    }
}

// Which handler of a join runs first must not matter: the sheep in the group
// never leaves it for the arriving sheep's lane.
class JoinOrderTest : public JoinTest, public ::testing::WithParamInterface<bool> {};

// The third sheep must end up in the group under either handler order. It waits at x = 8, away
// from the others, so that the order of creation can be chosen without causing a contact too soon,
// and is then moved to y = -1.8, 0.9 behind s2.
TEST_P(JoinOrderTest, ArrivingSheepJoinsTheGroupWhicheverHandlerRunsFirst) {
    const bool arrivingFirst = GetParam();
    SceneObject* arriving = nullptr;
    // Created before the others, so its collider is the oldest and its handler runs first.
    if (arrivingFirst) arriving = &makeSheep({.position = {8, 0, 0}, .parent = &lane1, .fightPoint = 5});
    SceneObject& s1 = startGroup(10, 40);
    SceneObject& s2 = makeSheep({.position = {0, -0.9f, 0}, .parent = &lane1, .fightPoint = 7});
    frames(2);
    ASSERT_EQ(s2.parent(), group().child(0));
    if (!arrivingFirst) arriving = &makeSheep({.position = {8, 0, 0}, .parent = &lane1, .fightPoint = 5});

    // Forming the group and the join of s2 have made sounds of their own; clearing them leaves
    // just those of the last join.
    audio.clearRecord();
    arriving->setPosition({0, -1.8f, 0});
    frames(2);
    for (SceneObject* sheep : {&s1, &s2, arriving}) EXPECT_EQ(sheep->parent(), group().child(0));
    // 10 + 7 + 5: the arriving sheep is counted once, although both handlers take part in the
    // join.
    EXPECT_EQ(line().player1score, 22);
    EXPECT_EQ(lane1.childCount(), 1u);
    // Both runs of the contact join, one effect 6 each.
    EXPECT_EQ(audio.played(), (std::vector<std::string>{"effect6", "effect6"}));
}

INSTANTIATE_TEST_SUITE_P(Order, JoinOrderTest, ::testing::Bool());

// The match is by substring. A new group for "Line1" removes the old groups "Line1" and "Line10",
// since both names contain it, and leaves "Line2" alone.
TEST_F(SheepMotionTest, NewGroupRemovesEveryGroupWhoseNameContainsItsLane) {
    SceneObject& groups = *game->generateLineParent.get();
    std::vector<ObjectRef> old;
    for (const char* name : {"Line1", "Line10", "Line2"}) {
        // Ten units to the side, so the old groups take no part in the contact that forms the new
        // one.
        SceneObject& g = world.instantiate(*game->lineParentprefab.get(), {10, 0, 0});
        g.setName(name);
        g.setParent(&groups);
        old.push_back(g);
    }
    // A sheep still inside an old group is destroyed along with it, not handed back to its lane.
    const ObjectRef strayInOld =
        makeSheep({.side = 2, .position = {10, 0, 0}, .parent = old[0]->child(1), .fightPoint = 5});

    makeSheep({.position = {0, 0, 0}, .parent = &lane1});
    makeSheep({.side = 2, .position = {0, 0.9f, 0}, .parent = &lane2});
    frames(2);
    EXPECT_FALSE(old[0]);
    EXPECT_FALSE(old[1]);
    EXPECT_FALSE(strayInOld);
    ASSERT_TRUE(old[2]);
    ASSERT_EQ(groups.childCount(), 2u);
    // With the first two gone, the surviving group moves up to index 0 and the new one follows it.
    EXPECT_EQ(groups.child(0), old[2].get());
    EXPECT_EQ(groups.child(1)->name(), "Line1");
}

// Pins down how sheep are collected when the one that meets the opponent already sits in a group's
// container. Child 0 is left behind, even though it made the contact, and the collided sheep after
// it moves over. In a lane child 0 is the spawn point, so there the same rule leaves no sheep
// behind.
TEST_F(SheepMotionTest, ContainersFirstSheepIsNeverMovedIntoANewGroup) {
    // An older group whose side 2 sheep are gone: its side 1 container holds
    // the sheep that meets the newcomer as child 0, and another behind it.
    SceneObject& older = world.instantiate(*game->lineParentprefab.get(), {0, 0, 0});
    older.setName("Older");
    older.setParent(game->generateLineParent.get());
    SceneObject& oldContainer = *older.child(0);
    SceneObject& first = makeSheep({.position = {0, 0, 0}, .parent = &oldContainer, .fightPoint = 10});
    SceneObject& second = makeSheep({.position = {0, -0.9f, 0}, .parent = &oldContainer, .fightPoint = 12});
    frames(2);  // the two touch and count as collided
    // Being marked as collided is what gets a sheep taken along, so without this the later checks
    // would prove nothing.
    ASSERT_TRUE(sheepOf(second).isCollided);

    SceneObject& o = makeSheep({.side = 2, .position = {0, 0.9f, 0}, .parent = &lane2, .fightPoint = 30});
    frames(2);
    ASSERT_EQ(game->generateLineParent->childCount(), 2u);
    SceneObject& g = *game->generateLineParent->child(1);
    // The new group is named after the direct parent of the sheep that was met, which here is the
    // old container and not a lane.
    EXPECT_EQ(g.name(), oldContainer.name());
    EXPECT_EQ(first.parent(), &oldContainer);
    EXPECT_EQ(childrenOf(*g.child(0)), std::vector<SceneObject*>{&second});
    EXPECT_EQ(childrenOf(*g.child(1)), std::vector<SceneObject*>{&o});
    // Just the second sheep's 12 points count; the first one's 10 stay with the older group.
    EXPECT_EQ(g.getComponent<LineParentController>()->player1score, 12);
}

}  // namespace
}  // namespace sheep_test
