/*
 * Checks that a copy made from a template keeps its collider and body settings and then collides,
 * and that a body's type is read from JSON by exact name. The first test goes through the world
 * and the recorded log. The second fetches the field from the type registry and reads into a loose
 * body, with a reader that turns a reported failure into an exception.
 */
#include "engine/physics/PhysicsTypes.h"

#include <stdexcept>

#include "PhysicsFixture.h"
#include "engine/core/TypeRegistry.h"

namespace physics_test {
namespace {

class PhysicsTypesTest : public PhysicsTest {};

// Since fail may not return, it throws, and the path and expected text travel in what() for the
// test to compare. A body type holds no object reference, so resolveLater has nothing to do.
class ThrowingReader final : public engine::FieldReader {
public:
    [[noreturn]] void fail(const std::string& jsonPath, std::string_view expected) const override {
        throw std::runtime_error(jsonPath + ": expected " + std::string(expected));
    }
    void resolveLater(const std::string&, const std::string&, engine::ReferenceKind,
                      std::function<void(SceneObject&)>) override {}
};

TEST_F(PhysicsTypesTest, CopyOfATemplateCarriesColliderAndBodyAndCollides) {
    // Collider before body: the body finds the collider when it is attached.
    SceneObject& stored = world.createTemplate("SheepTemplate");
    auto& shape = stored.addComponent<BoxCollider>();
    shape.size = {2.0f, 0.5f};
    shape.offset = {0.5f, 0.0f};
    shape.isTrigger = true;
    // Switched off so that the copy shows the flag is carried; the copy is switched on again
    // before the step.
    shape.enabled = false;
    stored.addComponent<engine::Body>().type = BodyType::Kinematic;
    box("Wall", {.position = {1.9f, 0.0f}});

    SceneObject& copy = world.instantiate(stored, {0.0f, 0.0f, 0.0f});
    copy.addComponent<Recorder>().log = &log;
    const BoxCollider& copied = collider(copy);
    EXPECT_EQ(copied.size, shape.size);
    EXPECT_EQ(copied.offset, shape.offset);
    EXPECT_TRUE(copied.isTrigger);
    EXPECT_FALSE(copied.enabled);
    // The copy's collider gets its own, later id, which is why Wall is called first below.
    EXPECT_GT(copied.id(), collider(*world.find("Wall")).id());
    ASSERT_EQ(copied.body(), copy.getComponent<engine::Body>());
    EXPECT_EQ(copied.body()->type, BodyType::Kinematic);

    collider(copy).enabled = true;
    copy.getComponent<engine::Body>()->type = BodyType::Dynamic;
    steps(1);
    // Only the offset carries the copy's box (right edge 1.5) into the wall (left edge 1.4).
    EXPECT_EQ(takeLog(), (Lines{"Wall enter SheepTemplate", "SheepTemplate enter Wall"}));
}

TEST_F(PhysicsTypesTest, BodyTypeIsReadByName) {
    const engine::TypeInfo::Field* field = world.registry().find("Body")->findField("type");
    ASSERT_NE(field, nullptr);
    engine::Body body;
    ThrowingReader reader;
    const std::pair<nlohmann::json, BodyType> good[] = {
        {"Static", BodyType::Static}, {"Kinematic", BodyType::Kinematic}, {"Dynamic", BodyType::Dynamic}};
    for (const auto& [json, type] : good) {
        field->read(body, json, reader, "/objects/0/components/1/type");
        EXPECT_EQ(body.type, type) << json;
    }
    // Wrong case, a number and null must all fail with the same message.
    for (const nlohmann::json& bad : {nlohmann::json("dynamic"), nlohmann::json(2), nlohmann::json(nullptr)}) {
        try {
            field->read(body, bad, reader, "/objects/0/components/1/type");
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "/objects/0/components/1/type: expected \"Static\", \"Kinematic\" or \"Dynamic\"");
        }
    }
}

}  // namespace
}  // namespace physics_test
