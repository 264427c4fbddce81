/*
 * Checks how a button's click bindings are read from JSON and how they are carried over when an
 * object is copied. In the first two tests, readField looks up a field by name in the button's
 * type information and runs its reader, which reports errors through FakeReader and hands it
 * object ids to look up later. Targets and arguments are therefore filled in only once resolveAll
 * has run. The last test skips JSON: it sets the bindings in code and instantiates a template.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTypes.h"
#include "engine/world/World.h"

namespace engine {
namespace {

// Stands in for the scene loader: ids name objects of the test's world and
// references resolve when the test says so.
class FakeReader final : public FieldReader {
public:
    // Holds plain pointers to objects the world owns, so the world has to outlive the reader's use
    // of them.
    std::map<std::string, SceneObject*> ids;

    // Throws, so reading stops at the first bad value and the message starts with its path.
    [[noreturn]] void fail(const std::string& jsonPath, std::string_view expected) const override {
        throw std::runtime_error(jsonPath + ": expected " + std::string(expected));
    }
    void resolveLater(const std::string& id, const std::string& /*jsonPath*/, ReferenceKind kind,
                      std::function<void(SceneObject&)> assign) override {
        EXPECT_EQ(kind, ReferenceKind::Object);
        pending_.emplace_back(id, std::move(assign));
    }
    // Runs the stored assignments in the order they were asked for and then drops them, so a
    // second call does not repeat them. An id missing from the map throws std::out_of_range.
    void resolveAll() {
        for (auto& [id, assign] : pending_) assign(*ids.at(id));
        pending_.clear();
    }

private:
    std::vector<std::pair<std::string, std::function<void(SceneObject&)>>> pending_;
};

void readField(Button& button, const char* name, const nlohmann::json& value, FieldReader& reader) {
    const TypeInfo::Field* field = button.typeInfo()->findField(name);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(field, nullptr) << name;
    field->read(button, value, reader, "/objects/0/components/0/" + std::string(name));
}

TEST(ClickBindingField, ButtonsAreBoundFromSceneData) {
    World world;
    SceneObject& controller = world.createObject("Controller");
    SceneObject& lane = world.createObject("Lane");
    Button& button = world.createObject("Button").addComponent<Button>();
    FakeReader reader;
    reader.ids = {{"ctrl", &controller}, {"lane", &lane}};

    readField(button, "interactable", false, reader);
    readField(button, "onClick", nlohmann::json::parse(R"([
        {"target": "ctrl", "handler": "LineClick", "argument": "lane"},
        {"target": "ctrl", "handler": "OpenPanal"},
        {"target": "lane", "handler": "Other", "argument": null}
    ])"),
              reader);
    // Needed before the checks on targets and arguments, since reading has only queued the ids.
    reader.resolveAll();

    EXPECT_FALSE(button.interactable);
    ASSERT_EQ(button.onClick.size(), 3u);
    EXPECT_EQ(button.onClick[0].target, &controller);
    EXPECT_EQ(button.onClick[0].handler, "LineClick");
    EXPECT_EQ(button.onClick[0].argument, &lane);
    EXPECT_EQ(button.onClick[1].handler, "OpenPanal");
    // Leaving out the argument and giving it as null both come out as an empty reference.
    EXPECT_FALSE(button.onClick[1].argument);
    EXPECT_EQ(button.onClick[2].target, &lane);
    EXPECT_FALSE(button.onClick[2].argument);
}

TEST(ClickBindingField, BadBindingsNameTheirPlace) {
    World world;
    Button& button = world.createObject("Button").addComponent<Button>();
    const std::string at = "/objects/0/components/0/onClick/0";
    const std::pair<const char*, std::string> cases[] = {
        {R"(["ctrl", "LineClick"])", at + ": expected a click binding"},
        {R"({"handler": "LineClick"})", at + "/target: expected an object id"},
        {R"({"target": 3, "handler": "LineClick"})", at + "/target: expected an object id"},
        {R"({"target": "ctrl"})", at + "/handler: expected a method name"},
        {R"({"target": "ctrl", "handler": ""})", at + "/handler: expected a method name"},
        {R"({"target": "ctrl", "handler": "A", "argument": 1})", at + "/argument: expected an object id or null"},
        {R"({"target": "ctrl", "handler": "A", "argumnet": "x"})", at + "/argumnet: expected only the keys"},
    };
    // Each binding is wrapped in an array, hence the index 0 in the paths. The ids are never
    // resolved here, so "ctrl" needs no entry in the map.
    for (const auto& [binding, message] : cases) {
        FakeReader reader;
        try {
            readField(button, "onClick", nlohmann::json::array({nlohmann::json::parse(binding)}), reader);
            ADD_FAILURE() << binding << " was accepted";
        } catch (const std::runtime_error& e) {
            // rfind from position 0 makes this a prefix check: the path must come first, while the
            // rest of the message may vary.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << binding << " gave: " << e.what();
        }
    }
}

TEST(ClickBindingField, ACopyBindsToTheCopiedObjects) {
    World world;
    SceneObject& outside = world.createObject("Outside");
    SceneObject& prefab = world.createTemplate("Lane");
    SceneObject& inner = world.createObject("Inner", &prefab);
    auto& button = prefab.addComponent<Button>();
    button.interactable = false;
    // The two bindings swap the inner and the outside object, so target and argument are each
    // tested with both kinds. In the copy, references into the template must point to the copy's
    // own child, and references to outside must stay as they are.
    button.onClick = {{inner.ref(), "LineClick", outside.ref()}, {outside.ref(), "Other", inner.ref()}};

    SceneObject& copy = world.instantiate(prefab, {0, 0, 0});
    const Button* copied = copy.getComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->interactable);
    ASSERT_EQ(copied->onClick.size(), 2u);
    EXPECT_EQ(copied->onClick[0].target, copy.child(0));
    EXPECT_EQ(copied->onClick[0].handler, "LineClick");
    EXPECT_EQ(copied->onClick[0].argument, &outside);
    EXPECT_EQ(copied->onClick[1].target, &outside);
    EXPECT_EQ(copied->onClick[1].argument, copy.child(0));
}

}  // namespace
}  // namespace engine
