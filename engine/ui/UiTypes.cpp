/*
 * Names the fields of the UI components for the type registry, and reads and copies the click
 * bindings of buttons. Reading checks the keys first, then takes the handler name at once and
 * leaves the object ids to be resolved later through callbacks. Copying sends both object
 * references through the clone map.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void registerUiTypes(TypeRegistry& registry) {
    // Each name is tied to its member by hand here, so renaming a member does not change the name,
    // and a new member stays unregistered until it is added.
    registry.add<RectTransform>("RectTransform")
        .field("pivot", &RectTransform::pivot)
        .field("size", &RectTransform::size)
        .field("upright", &RectTransform::upright)
        .field("stick", &RectTransform::stick);
    registry.add<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("receivesTaps", &Image::receivesTaps);
    registry.add<Text>("Text")
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("receivesTaps", &Text::receivesTaps);
    registry.add<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("onRefused", &Button::onRefused);
}

const char* FieldTraits<ClickBinding>::kind() {
    return "a click binding {\"target\": object id, \"handler\": method name, \"argument\": object id (optional)}";
}

void FieldTraits<ClickBinding>::read(const nlohmann::json& j, ClickBinding& out, FieldReader& r,
                                     const std::string& path) {
    if (!j.is_object()) r.fail(path, kind());
    // An unknown key fails, so a misspelt "argument" is reported instead of being taken for a
    // missing one.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        if (key != "target" && key != "handler" && key != "argument") {
            r.fail(path + "/" + key, "only the keys target, handler and argument in a click binding");
        }
    }
    // Clears whatever the binding held before, so a binding without an argument ends with none.
    out = ClickBinding{};

    const auto handler = j.find("handler");
    // The end test must come first, as the others dereference the iterator. The lines after each
    // check rely on fail not returning.
    if (handler == j.end() || !handler->is_string() || handler->get_ref<const std::string&>().empty()) {
        r.fail(path + "/handler", "a method name");
    }
    out.handler = handler->get<std::string>();

    const auto target = j.find("target");
    if (target == j.end() || !target->is_string()) r.fail(path + "/target", "an object id");
    // The callback keeps a reference to out, so the binding must stay at the same address until
    // the ids are resolved.
    r.resolveLater(target->get<std::string>(), path + "/target", ReferenceKind::Object,
                   [&out](SceneObject& object) { out.target = ObjectRef(&object); });

    const auto argument = j.find("argument");
    // A null argument counts as an absent one.
    if (argument == j.end() || argument->is_null()) return;
    if (!argument->is_string()) r.fail(path + "/argument", "an object id or null");
    r.resolveLater(argument->get<std::string>(), path + "/argument", ReferenceKind::Object,
                   [&out](SceneObject& object) { out.argument = ObjectRef(&object); });
}

void FieldTraits<ClickBinding>::copy(const ClickBinding& from, ClickBinding& to, const CloneMap& map) {
    to.target = ObjectRef(map.map(from.target.get()));
    to.handler = from.handler;
    to.argument = ObjectRef(map.map(from.argument.get()));
}

}  // namespace engine
