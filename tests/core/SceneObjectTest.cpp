/*
 * Checks a scene object's place in its tree and what follows from it: lookup by path and by
 * component type, visibility, sibling order and transforms. Each test builds a small tree in a
 * World of its own, so no state passes from one test to the next. The transform tests set local
 * values and read world values through the parents, or the other way round, against numbers worked
 * out by hand. Vectors are compared with a tolerance, because composed turns and scales do not
 * give exact floats.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/world/World.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// The tolerance is absolute and applies to each axis alone. Callers pass a wider one for angles
// and for large local values, where float rounding grows.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(SceneObject, FindsDescendantsByPathFirstMatchWinning) {
    engine::World world;
    auto& slot = world.createObject("Slot");
    auto& container = world.createObject("SheepPrefabClone3", &slot);
    auto& first = world.createObject("LoadImage1", &container);
    // Same name and parent as the one before, so only the address tells whether the lookup
    // returned the earlier child.
    world.createObject("LoadImage1", &container);
    EXPECT_EQ(slot.find("SheepPrefabClone3/LoadImage1"), &first);
    EXPECT_EQ(slot.find("SheepPrefabClone3"), &container);
    EXPECT_EQ(slot.find("SheepPrefabClone3/Missing"), nullptr);
    EXPECT_EQ(slot.find("Missing/LoadImage1"), nullptr);
    EXPECT_EQ(world.find("Slot/SheepPrefabClone3/LoadImage1"), &first);
}

// Derives from Component directly, so it must be skipped by lookups for Behaviour and give null
// from asBehaviour.
struct Marker : engine::Component {};
struct Mover : engine::Behaviour {};
struct FastMover : Mover {};

// Each object remembers what a lookup found, also "nothing": a component
// added later must still be found, and a base finds the first derived one.
TEST(SceneObject, ComponentLookupsSeeComponentsAddedAfterThemAndFindBasesInOrder) {
    engine::World world;
    auto& sheep = world.createObject("Sheep");
    auto& other = world.createObject("Other");
    EXPECT_EQ(sheep.getComponent<Mover>(), nullptr);
    EXPECT_EQ(sheep.getComponent<engine::Behaviour>(), nullptr);
    auto& marker = sheep.addComponent<Marker>();
    EXPECT_EQ(sheep.getComponent<Mover>(), nullptr);
    // Added before the plain Mover, so a lookup for Mover has to go by the order of adding and not
    // prefer the exact type.
    auto& fast = sheep.addComponent<FastMover>();
    auto& plain = sheep.addComponent<Mover>();
    // The second pass repeats each question, so an answer remembered from the first pass is
    // checked as well.
    for (int asked = 0; asked < 2; ++asked) {
        EXPECT_EQ(sheep.getComponent<Marker>(), &marker);
        EXPECT_EQ(sheep.getComponent<Mover>(), &fast) << "the first component that is one";
        EXPECT_EQ(sheep.getComponent<FastMover>(), &fast);
        EXPECT_EQ(sheep.getComponent<engine::Behaviour>(), &fast);
        EXPECT_EQ(sheep.getComponent<engine::Component>(), &marker);
        EXPECT_EQ(other.getComponent<Mover>(), nullptr) << "another object's answer is its own";
    }
    EXPECT_EQ(sheep.getComponents<Mover>(), (std::vector<Mover*>{&fast, &plain}));
    EXPECT_EQ(marker.asBehaviour(), nullptr);
    EXPECT_EQ(plain.asBehaviour(), &plain);
}

TEST(SceneObject, ShownNeedsEveryParentActive) {
    engine::World world;
    auto& root = world.createObject("Root");
    auto& child = world.createObject("Child", &root);
    EXPECT_TRUE(child.shown());
    root.setActive(false);
    // The child's own flag is untouched by its parent; only shown() takes the parents into
    // account.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.shown());
    root.setActive(true);
    child.setActive(false);
    EXPECT_FALSE(child.shown());
    EXPECT_FALSE(world.createTemplate("T").shown());
}

TEST(SceneObject, SiblingOrderFirstIndexLast) {
    engine::World world;
    auto& parent = world.createObject("P");
    auto& a = world.createObject("A", &parent);
    auto& b = world.createObject("B", &parent);
    auto& c = world.createObject("C", &parent);
    // Joins the child names in order, so each move below can be checked as one string.
    auto names = [&] {
        std::string s;
        for (auto* child : parent.children()) s += child->name();
        return s;
    };
    c.setAsFirstSibling();
    EXPECT_EQ(names(), "CAB");
    // Without C the order is A, B; putting C in at index 1 gives A, C, B.
    c.setSiblingIndex(1);
    EXPECT_EQ(names(), "ACB");
    a.setAsLastSibling();
    EXPECT_EQ(names(), "CBA");
    b.setSiblingIndex(99);  // clamped to the last place
    EXPECT_EQ(names(), "CAB");
    EXPECT_EQ(a.siblingIndex(), 1u);
}

TEST(SceneObject, WorldTransformComposesThroughParents) {
    engine::World world;
    auto& parent = world.createObject("Parent");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 0, 90});
    parent.setLocalScale({2, 2, 2});
    auto& child = world.createObject("Child", &parent);
    child.setLocalPosition({1, 0, 0});
    // Scaled by 2, turned a quarter anticlockwise, moved by 10.
    expectNear(child.position(), {10, 2, 0});
    expectNear(child.lossyScale(), {2, 2, 2});
    // The way back: less the parent's position this is (0, -4, 0), turned back a quarter it is
    // (-4, 0, 0), and halved it is (-2, 0, 0).
    child.setPosition({10, -4, 0});
    expectNear(child.localPosition(), {-2, 0, 0});
}

TEST(SceneObject, SetParentKeepsWorldPositionAndLocalScale) {
    engine::World world;
    auto& a = world.createObject("A");
    a.setLocalPosition({5, 5, 0});
    auto& b = world.createObject("B");
    b.setLocalPosition({-3, 1, 0});
    b.setLocalScale({0.5f, 0.5f, 1});
    auto& item = world.createObject("Item", &a);
    item.setLocalPosition({1, 1, 0});
    item.setLocalScale({3, 3, 3});

    // The item stands at (5+1, 5+1) = (6, 6) in the world. Less b's (-3, 1) that is (9, 5), and
    // divided by b's scale of 0.5 it is (18, 10).
    item.setParent(&b);
    expectNear(item.position(), {6, 6, 0});
    expectNear(item.localPosition(), {18, 10, 0});
    expectNear(item.localScale(), {3, 3, 3});
    EXPECT_EQ(b.child(b.childCount() - 1), &item);
    EXPECT_EQ(a.childCount(), 0u);

    // With false the local position is kept instead, so the item jumps to (5+18, 5+10) = (23, 15)
    // in the world, which the unparenting below then keeps.
    item.setParent(&a, false);
    expectNear(item.localPosition(), {18, 10, 0});
    item.setParent(nullptr);
    expectNear(item.position(), {23, 15, 0});
}

TEST(SceneObject, SetParentRefusesCycles) {
    engine::World world;
    auto& a = world.createObject("A");
    auto& b = world.createObject("B", &a);
    // Both forms are tried: a parent taken from the object's own descendants, and the object
    // itself.
    EXPECT_THROW(a.setParent(&b), engine::EngineError);
    EXPECT_THROW(a.setParent(&a), engine::EngineError);
}

TEST(SceneObject, TranslateSelfMovesAlongOwnAxesWithoutScale) {
    engine::World world;
    auto& canvas = world.createObject("Canvas");
    canvas.setLocalScale({0.01f, 0.01f, 0.01f});
    auto& turned = world.createObject("Turned", &canvas);
    turned.setLocalEulerAngles({0, 0, 180});
    turned.setLocalScale({4, 4, 4});
    turned.translateSelf({0, 1, 0});
    // One world unit down, whatever the scales.
    expectNear(turned.position(), {0, -1, 0});
    // One world unit under a canvas scaled by 0.01 is 100 local units, hence the wider tolerance.
    expectNear(turned.localPosition(), {0, -100, 0}, 1e-2f);
}

TEST(SceneObject, EulerAnglesRoundTripInFull3D) {
    engine::World world;
    auto& o = world.createObject("O");
    // The same three angles must come back, not just an equal rotation, so 350 read as -10 would
    // fail.
    for (const Vec3& euler : {Vec3{1, 1, 180}, Vec3{0, 0, 20}, Vec3{30, 45, 60}, Vec3{0, 0, 0}, Vec3{350, 10, 270}}) {
        o.setLocalEulerAngles(euler);
        expectNear(o.localEulerAngles(), euler, 1e-2f);
    }
    // (1, 1, 180) turns a head almost exactly upside down.
    o.setLocalEulerAngles({1, 1, 180});
    const Vec3 up = o.localRotation() * Vec3(0, 1, 0);
    EXPECT_LT(up.y, -0.99f);
}

TEST(SceneObject, WorldRotationOverridesParentTurn) {
    engine::World world;
    auto& parent = world.createObject("Parent");
    parent.setLocalEulerAngles({0, 0, 45});
    auto& hand = world.createObject("Hand", &parent);
    hand.setEulerAngles({0, 0, 20});
    expectNear(hand.eulerAngles(), {0, 0, 20}, 1e-2f);
    // 20 - 45 is -25, which reads back as 335 because angles are given from 0 up to 360.
    expectNear(hand.localEulerAngles(), {0, 0, 335}, 1e-2f);
}

}  // namespace
