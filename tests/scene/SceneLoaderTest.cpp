/*
 * Checks how loadScene and loadSceneText build a world's objects from JSON, and how they refuse
 * what they cannot use. Tests of good input load one fixture and look at the returned roots,
 * templates and asset names, at the world itself, and at the log, to which the Probe behaviour
 * writes from its hooks. Tests of bad input pass short texts or file names and compare the message
 * of the SceneError or look for traces left in the world. The types, the log and the world are set
 * up anew for each test.
 */
#include "engine/scene/SceneLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/EngineTypes.h"
#include "engine/world/World.h"

namespace {

using engine::loadScene;
using engine::loadSceneText;
using engine::SceneError;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ends in a slash, so that file names can be appended; by itself it also serves as the path of a
// folder, which loadScene must refuse.
const std::string kFixtures = std::string(KELVORA_TEST_DATA_DIR) + "/scene/fixtures/";

enum class Mood { Calm = 0, Cross = 1, Sleepy = 2 };

// A null pointer reads as "none", so the lists and log lines can show a missing object instead of
// crashing on it.
std::string nameOf(const engine::SceneObject* object) {
    return object != nullptr ? object->name() : "none";
}

// A behaviour with a field of every kind a scene can fill. Its hooks write
// what they see to the log.
class Probe : public engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Mood mood = Mood::Calm;
    engine::Vec2 offset{0.0f};
    // Nine and not zero, so that a test can tell a field the file left out from one that was
    // reset.
    engine::Vec3 point{9.0f};
    engine::Color tint;
    engine::Sprite picture;
    engine::AudioClip sound;
    engine::ObjectRef target;
    engine::TemplateRef prefab;
    // Given in the file as the id of an object, which must carry a Probe or the load fails.
    engine::ComponentRef<Probe> partner;
    std::vector<engine::ObjectRef> targets;
    std::vector<int> counts;
    std::vector<engine::Sprite> pictures;
    std::vector<engine::AudioClip> sounds;

    void onCreate() override {
        const auto* partnerObject = partner ? &partner->object() : nullptr;
        world().log().write("create " + object().name() + ": target " + nameOf(target.get()) + ", partner " +
                            nameOf(partnerObject));
    }
    // Loading alone does not lead to this line: the tests that compare the log after a load expect
    // the lines of onCreate alone.
    void onStart() override { world().log().write("start " + object().name()); }
};

// Registered without fields, for the message a scene gets when it sets one on such a type.
class Marker : public engine::Behaviour {};

// The constructor fills the registry, so that as the first member of the fixture it is complete
// before the world is made with it.
struct TestTypes {
    TestTypes() {
        engine::registerEngineTypes(registry);
        // The order of these calls is the order in which the message for an unknown field lists
        // the names, and a test compares that message in full.
        registry.add<Probe>("Probe")
            .field("flag", &Probe::flag)
            .field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("label", &Probe::label)
            .field("mood", &Probe::mood)
            .field("offset", &Probe::offset)
            .field("point", &Probe::point)
            .field("tint", &Probe::tint)
            .field("picture", &Probe::picture)
            .field("sound", &Probe::sound)
            .field("target", &Probe::target)
            .field("prefab", &Probe::prefab)
            .field("partner", &Probe::partner)
            .field("targets", &Probe::targets)
            .field("counts", &Probe::counts)
            .field("pictures", &Probe::pictures)
            .field("sounds", &Probe::sounds);
        registry.add<Marker>("Marker");
    }
    engine::TypeRegistry registry;
};

class SceneLoaderTest : public ::testing::Test {
protected:
    std::vector<std::string> names(const std::vector<engine::ObjectRef>& refs) {
        std::vector<std::string> list;
        for (const auto& ref : refs) list.push_back(nameOf(ref.get()));
        return list;
    }
    std::vector<std::string> names(const std::vector<engine::SceneObject*>& objects) {
        std::vector<std::string> list;
        for (const auto* object : objects) list.push_back(nameOf(object));
        return list;
    }
    // Gives back the message of the error, or "(loaded)" when the text went through, which equals
    // none of the expected messages and so fails the comparison. An exception of another type is
    // let through and fails the test.
    std::string loadError(std::string_view text) {
        try {
            loadSceneText(world_, text, "broken.json");
        } catch (const SceneError& error) {
            return error.what();
        }
        return "(loaded)";
    }

    // Declared in the order of use: world_ is given pointers to the registry and the log, so both
    // are built before it and destroyed after it.
    TestTypes types_;
    engine::CapturingLog log_;
    engine::World world_{engine::WorldOptions{.registry = &types_.registry, .log = &log_}};
};

TEST_F(SceneLoaderTest, BuildsObjectsWithChildrenTransformsTagsAndFlags) {
    const auto scene = loadScene(world_, kFixtures + "scene.json");
    EXPECT_THAT(names(scene.roots), ElementsAre("Canvas", "Controller", "Keeper"));
    EXPECT_THAT(names(scene.templates), ElementsAre("Sheep"));
    EXPECT_THAT(names(world_.roots()), ElementsAre("Canvas", "Controller", "Keeper"));

    const auto* canvas = world_.find("Canvas");
    // Two scale values leave z at 1, not 0.
    EXPECT_EQ(canvas->localScale(), engine::Vec3(0.005f, 0.005f, 1.0f));
    // find takes a path of names from a root down, and it reaches the panel although the panel is
    // inactive.
    const auto* panel = world_.find("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tag(), "Menu");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->localPosition(), engine::Vec3(60.0f, -67.0f, 0.0f));
    const engine::Vec3 euler = panel->localEulerAngles();
    EXPECT_NEAR(euler.x, 1.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 1.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 180.0f, 1e-3f);
    const auto* label = world_.find("Canvas/Panel/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->localPosition(), engine::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(label->localScale(), engine::Vec3(1.0f));
    EXPECT_EQ(label->tag(), "Untagged");
    EXPECT_TRUE(label->activeSelf());

    // Being a template holds below the root as well: Head, a child, is one too.
    const auto* sheep = scene.templates[0].get();
    EXPECT_TRUE(sheep->isTemplate());
    EXPECT_TRUE(sheep->find("Head")->isTemplate());
}

TEST_F(SceneLoaderTest, FillsEngineComponentFields) {
    loadScene(world_, kFixtures + "scene.json");
    const auto* panel = world_.find("Canvas/Panel");
    const auto* rect = panel->getComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->pivot, engine::Vec2(0.0f, 1.0f));
    EXPECT_EQ(rect->size, engine::Vec2(50.0f, 50.0f));
    const auto* image = panel->getComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite.name, "panel");
    EXPECT_EQ(image->color, (engine::Color{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    EXPECT_EQ(image->fillMethod, engine::FillMethod::Radial);
    EXPECT_FALSE(image->receivesTaps);
    EXPECT_EQ(world_.find("Canvas/Panel/Label")->getComponent<engine::Text>()->text, "Hi");
}

TEST_F(SceneLoaderTest, FillsFieldsOfEveryKindAndBindsReferencesDefinedLater) {
    const auto scene = loadScene(world_, kFixtures + "scene.json");
    const auto* probe = world_.find("Controller")->getComponent<Probe>();
    // Keeper stands after Controller among the roots, and the probe on Controller refers to it, so
    // that reference can be bound only once the later object is made.
    const auto* keeper = world_.find("Keeper");
    const auto* canvas = world_.find("Canvas");
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, -3);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "go");
    EXPECT_EQ(probe->mood, Mood::Sleepy);
    EXPECT_EQ(probe->offset, engine::Vec2(1.0f, 2.0f));
    EXPECT_EQ(probe->point, engine::Vec3(4.0f, 5.0f, 0.0f));
    EXPECT_EQ(probe->tint, (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(probe->picture.name, "sheep");
    EXPECT_EQ(probe->sound.name, "baa");
    EXPECT_EQ(probe->target, keeper);
    EXPECT_EQ(probe->prefab.root, scene.templates[0]);
    EXPECT_EQ(probe->partner.get(), keeper->getComponent<Probe>());
    // An empty reference in the list keeps its place, so the entries after it do not move up. The
    // empty sprite in pictures below is kept in the same way.
    EXPECT_THAT(probe->targets, ElementsAre(engine::ObjectRef(canvas), engine::ObjectRef(), engine::ObjectRef(keeper)));
    EXPECT_THAT(probe->counts, ElementsAre(1, 2, 3));
    EXPECT_THAT(probe->pictures, ElementsAre(engine::Sprite{"grass"}, engine::Sprite{}));
    EXPECT_THAT(probe->sounds, ElementsAre(engine::AudioClip{"bell"}));
    // Fields the file leaves out keep the constructor's values.
    EXPECT_EQ(keeper->getComponent<Probe>()->point, engine::Vec3(9.0f));
}

TEST_F(SceneLoaderTest, CreationHooksRunInFileOrderWithReferencesBound) {
    // Controller's line already names Keeper, whose own hook runs later: the objects are built and
    // bound before the first hook runs.
    loadScene(world_, kFixtures + "scene.json");
    // Templates are never hooked; their copies are.
    EXPECT_THAT(log_.lines(), ElementsAre("create Controller: target Keeper, partner Keeper",
                                          "create Keeper: target Canvas, partner none"));
}

TEST_F(SceneLoaderTest, TemplateCopiesKeepFieldsAndPointInternalReferencesIntoTheCopy) {
    const auto scene = loadScene(world_, kFixtures + "scene.json");
    // Drops the lines written while loading, so that the check at the end sees those of the copy
    // alone.
    log_.clear();
    auto& copy = world_.instantiate(*scene.templates[0], engine::Vec3(3.0f, 4.0f, 0.0f));
    // This is the copy's own Head; the comparisons below would fail if target or partner still
    // pointed at the Head of the template.
    auto* head = copy.find("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(copy.isTemplate());

    const auto* probe = copy.getComponent<Probe>();
    EXPECT_FLOAT_EQ(probe->speed, 0.8f);
    EXPECT_EQ(probe->picture.name, "wool");
    EXPECT_EQ(probe->target, head);
    EXPECT_EQ(probe->partner.get(), head->getComponent<Probe>());
    // A reference out of the template keeps pointing where it did.
    EXPECT_EQ(head->getComponent<Probe>()->target, world_.find("Keeper"));
    EXPECT_EQ(head->getComponent<Probe>()->sound.name, "bleat");
    // The root's hook comes before the child's, and at that point its references already lead into
    // the copy.
    EXPECT_THAT(log_.lines(),
                ElementsAre("create Sheep: target Head, partner Head", "create Head: target Keeper, partner none"));
}

TEST_F(SceneLoaderTest, ListsTheAssetNamesItsFieldsUse) {
    const auto scene = loadScene(world_, kFixtures + "scene.json");
    // Names come sorted, and from templates too, as "wool" is the picture of the sheep template.
    // The empty sprite in the pictures of Controller gives no entry.
    EXPECT_THAT(scene.assets.pictures, ElementsAre("grass", "panel", "sheep", "wool"));
    EXPECT_THAT(scene.assets.sounds, ElementsAre("baa", "bell", "bleat"));
}

// Syntax errors give line and column counted from 1, so in the first case column 27 is the stray
// brace. A number too large for a double, 1e400, is reported without a place. What is wrong in
// well-formed JSON is given with the path of the value.
TEST_F(SceneLoaderTest, EveryProblemNamesTheFilePathAndWhatWasExpected) {
    // The cases run against one world in turn, so a refused text must not leave anything that
    // changes the message of the next.
    const struct {
        // Limits depend on what a number is for: 1e39 is beyond the largest float and is refused
        // for speed, while 3e38 fits a float but is refused as a size, where the limit is 1000000
        // either way.
        const char* text;
        // The whole message is compared. Its path counts array entries from 0, so
        // /objects/1/children/0 is the first child of the second object. In a key, ~ is written ~0
        // and / is written ~1, as in a JSON Pointer: "a/b~" becomes "a~1b~0".
        const char* message;
    } cases[] = {
        {R"({"objects": [{"name": "A",}]})",
         "broken.json: line 1, column 27: syntax error while parsing object key - unexpected '}'; expected string "
         "literal"},
        {"{\n  \"objects\": [\n    {\"name\": tru}\n  ]\n}",
         "broken.json: line 3, column 17: syntax error while parsing value - invalid literal; last read: "
         "'\"name\": tru}'"},
        {"",
         "broken.json: line 1, column 1: syntax error while parsing value - unexpected end of input; expected "
         "'[', '{', or a literal"},
        {R"({"objects": [{"name": "A", "position": [1e400, 0]}]})", "broken.json: number overflow parsing '1e400'"},
        {"[]", R"(broken.json: expected an object with "objects" and "templates" arrays)"},
        {R"({"object": []})", "broken.json: /object: unknown key; expected one of objects, templates"},
        {R"({"templates": {}})", "broken.json: /templates: expected an array of objects"},
        {R"({"objects": [{"id": "a"}]})", R"(broken.json: /objects/0: expected a "name" key)"},
        {R"({"objects": [{"name": 3}]})", "broken.json: /objects/0/name: expected a string"},
        {R"({"objects": [{"name": "A", "colour": 1}]})",
         "broken.json: /objects/0/colour: unknown key; expected one of name, id, tag, active, position, rotation, "
         "scale, components, children"},
        {R"({"objects": [{"name": "A", "a/b~": 1}]})",
         "broken.json: /objects/0/a~1b~0: unknown key; expected one of name, id, tag, active, position, rotation, "
         "scale, components, children"},
        {R"({"objects": [{"name": "A", "active": 1}]})", "broken.json: /objects/0/active: expected true or false"},
        {R"({"objects": [{"name": "A", "position": [1]}]})",
         "broken.json: /objects/0/position: expected an array of 2 or 3 numbers"},
        {R"({"objects": [{"name": "A", "rotation": [0, 90]}]})",
         "broken.json: /objects/0/rotation: expected an array of 3 numbers (degrees)"},
        {R"({"objects": [{"name": "A", "components": [{"speed": 1}]}]})",
         R"(broken.json: /objects/0/components/0: expected a "type" key)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         R"(broken.json: /objects/0/components/0/type: unknown component type "Nope")"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "fast"}]}]})",
         "broken.json: /objects/0/components/0/speed: expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 3000000000}]}]})",
         "broken.json: /objects/0/components/0/count: expected an integer from -2147483648 to 2147483647"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
         "broken.json: /objects/0/components/0/speed: expected a number from -3.4e38 to 3.4e38"},
        // Sizes and positions that would overflow where they are drawn.
        {R"({"objects": [{"name": "Panel", "components": [{"type": "RectTransform", "size": [3e38, 10]}]}]})",
         R"(broken.json: /objects/0/components/0/size/0: expected a number from -1000000 to 1000000 in the object "Panel")"},
        {R"({"objects": [{"name": "A", "children": [{"name": "Far", "position": [0, -2e6]}]}]})",
         R"(broken.json: /objects/0/children/0/position/1: expected a number from -1000000 to 1000000 in the object "Far")"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sped": 1}]}]})",
         "broken.json: /objects/0/components/0/sped: unknown field of Probe; expected one of flag, count, speed, "
         "label, mood, offset, point, tint, picture, sound, target, prefab, partner, targets, counts, pictures, "
         "sounds"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Marker", "speed": 1}]}]})",
         "broken.json: /objects/0/components/0/speed: unknown field; Marker has no fields"},
        {R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C",
            "components": [{"type": "Probe", "point": [1, "x"]}]}]}]})",
         "broken.json: /objects/1/children/0/components/0/point/1: expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "targets": [null, 5]}]}]})",
         "broken.json: /objects/0/components/0/targets/1: expected an object id or null"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "ghost"}]}]})",
         R"(broken.json: /objects/0/components/0/target: unknown id "ghost"; expected an id defined in this file)"},
        {R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe", "prefab": "a"}]}]})",
         R"(broken.json: /objects/0/components/0/prefab: expected the id of a template root; "a" is not one)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": "head"}]}],
             "templates": [{"name": "T", "children": [{"name": "Head", "id": "head"}]}]})",
         R"(broken.json: /objects/0/components/0/prefab: expected the id of a template root; "head" is not one)"},
        {R"({"objects": [{"name": "A", "id": "b", "components": [{"type": "Probe", "partner": "b"}]},
                         {"name": "B", "id": "b"}]})",
         R"(broken.json: /objects/1/id: duplicate id "b", first used at /objects/0/id)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "partner": "b"}]}, {"name": "B", "id": "b"}]})",
         "broken.json: /objects/0/components/0/partner: expected the id of an object that carries this field's "
         "component type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(loadError(c.text), c.message);
    }
    // The parser takes a NUL for the end of the text and would drop what follows.
    const std::string withNul = std::string(R"({"objects": []})") + '\0' + R"({"objects": 5})";
    // The text before the NUL is 15 characters long and a complete scene, hence column 16. Cut off
    // there it would load, and loadError would return "(loaded)".
    EXPECT_EQ(loadError(withNul), "broken.json: line 1, column 16: a NUL byte, which JSON text cannot hold");
}

TEST_F(SceneLoaderTest, RefusesObjectsNestedTooDeep) {
    // Builds 1001 objects, each below the root the only child of the one before. The first loop
    // opens a children array and an object in each round, the second closes them, and the last
    // piece closes the root, the objects array and the document.
    std::string text = R"({"objects": [{"name": "A")";
    for (int i = 0; i < 1000; ++i) text += R"(, "children": [{"name": "A")";
    for (int i = 0; i < 1000; ++i) text += "}]";
    text += "}]}";
    // The path leading to the refused level is very long, so only its end is compared.
    EXPECT_THAT(loadError(text), ::testing::EndsWith("/children: expected at most 128 levels of objects"));
}

TEST_F(SceneLoaderTest, FileProblemsNameTheFile) {
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {kFixtures + "missing.json", "the scene file " + kFixtures + "missing.json does not exist"},
        {kFixtures, "the scene file " + kFixtures + " is a folder, not a regular file"},
        {kFixtures + "broken_syntax.json", kFixtures +
                                               "broken_syntax.json: line 4, column 20: syntax error while parsing "
                                               "object key - unexpected '}'; expected string literal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            loadScene(world_, c.file);
            // Reached when nothing was thrown; without it a load that succeeds would pass
            // unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST_F(SceneLoaderTest, AFailedLoadLeavesTheWorldAsItWasAndRunsNoHook) {
    // An object from before the load, to show that the clean-up takes away what the load made and
    // nothing else.
    world_.createObject("Existing");
    const std::size_t objectsBefore = world_.objectCount();
    const char* texts[] = {
        // Found while building: the first root and its behaviour are made.
        R"({"objects": [{"name": "Made", "id": "m", "components": [{"type": "Probe", "target": "m"}]},
                        {"name": "Bad", "components": [{"type": "Nope"}]}]})",
        // Found only once every object and template exists.
        R"({"objects": [{"name": "Made", "components": [{"type": "Probe"}],
                         "children": [{"name": "Child", "components": [{"type": "Probe"}]}]}],
            "templates": [{"name": "T", "components": [{"type": "Probe", "target": "ghost"}]}]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Both texts run against the same world, so the second round also finds out whether the
        // first left something behind.
        EXPECT_THROW(loadSceneText(world_, text, "broken.json"), SceneError);
        EXPECT_THAT(names(world_.roots()), ElementsAre("Existing"));
        EXPECT_THAT(world_.templates(), IsEmpty());
        EXPECT_EQ(world_.find("Made"), nullptr);
        // A step gives a behaviour left over from the load the chance to run onStart, which would
        // show in the log.
        world_.step(1.0 / 60.0);
        EXPECT_EQ(world_.objectCount(), objectsBefore);
        EXPECT_THAT(log_.lines(), IsEmpty());
    }
}

}  // namespace
