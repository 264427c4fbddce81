/*
 * Turns scene JSON into objects of a SceneGraph in two passes: objects, ids and field values
 * first, then references, so a field may name an id that comes later in the file. loadScene reads
 * the text, loadSceneText parses it and a SceneReader walks it, passing the JSON pointer of the
 * current value down each call so that an error can name its place. The reader is also the
 * FieldReader given to the field read functions, through which they report errors, queue
 * references and note assets. An exception ends the walk at once, and loadSceneText destroys the
 * recorded roots before passing it on.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/FileReader.h"
#include "engine/core/JsonText.h"
#include "engine/core/SceneGraph.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

using nlohmann::json;

// Far deeper than any layout needs; it stops a malformed file from
// exhausting the stack, here and in the object tree's own recursion.
constexpr std::size_t kMaxDepth = 128;

// checkKeys refuses a key that is not listed here, so a key newly read in readObject must be added
// to this list too.
constexpr const char* kObjectKeys[] = {"name",     "id",    "tag",        "active",  "position",
                                       "rotation", "scale", "components", "children"};
constexpr const char* kTopKeys[] = {"objects", "templates"};

// One step of a JSON pointer, with '~' and '/' escaped as the format wants.
std::string pointerStep(std::string_view key) {
    // Each character is escaped once and the result is not scanned again: "a/b~c" becomes
    // "/a~1b~0c".
    std::string step = "/";
    for (const char c : key) {
        if (c == '~') {
            step += "~0";
        } else if (c == '/') {
            step += "~1";
        } else {
            step += c;
        }
    }
    return step;
}

std::string pointerStep(std::size_t index) {
    return "/" + std::to_string(index);
}

template <class Names>
std::string listOf(const Names& names) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

// The string_view makes this a comparison of text even where the names are plain char pointers, as
// in the key lists above.
template <class Names>
bool contains(const Names& names, std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Reads one scene document into a scene graph. Every object it makes is recorded in
// `made` at once, so that a failure can take all of it back.
class SceneReader final : public FieldReader {
public:
    // The graph and `made` are held by reference and must outlive the reader. `made` belongs to
    // the caller, so what it has recorded is still there after a throw.
    SceneReader(SceneGraph& graph, std::string source, LoadedScene& made)
        : graph_(graph), source_(std::move(source)), made_(made) {}

    // For a value of the wrong kind: the caller passes only what belongs there. Errors that need
    // other wording go to problem() directly.
    [[noreturn]] void fail(const std::string& jsonPath, std::string_view expected) const override {
        problem(jsonPath, "expected " + std::string(expected));
    }

    // The target may not exist yet, so `assign` is kept until both arrays have been read. Whatever
    // it captures must stay valid until then.
    void resolveLater(const std::string& id, const std::string& jsonPath, ReferenceKind kind,
                      std::function<void(SceneObject&)> assign) override {
        references_.push_back({id, jsonPath, kind, std::move(assign)});
    }

    std::string objectName() const override { return objectName_; }

    void noteAsset(AssetKind kind, const std::string& name) override {
        if (name.empty()) return;
        (kind == AssetKind::Picture ? made_.assets.pictures : made_.assets.sounds).insert(name);
    }

    // References are resolved last, so an object can name a template even though templates are
    // read after objects. Either array may be absent; an empty document loads nothing.
    void read(const json& document) {
        if (!document.is_object()) fail("", "an object with \"objects\" and \"templates\" arrays");
        checkKeys(document, "", kTopKeys);
        readEntries(document, "objects", false);
        readEntries(document, "templates", true);
        resolveReferences();
    }

private:
    struct Reference {
        std::string id;
        std::string path;
        ReferenceKind kind;
        std::function<void(SceneObject&)> assign;
    };
    // What an id stands for: the object, the place of the id for the duplicate message, and
    // whether it may serve a template reference.
    struct Named {
        ObjectRef object;
        std::string path;
        bool templateRoot;
    };

    [[noreturn]] void problem(const std::string& jsonPath, const std::string& text) const {
        // An empty pointer means the document as a whole, and its part of the message is then left
        // out.
        throw SceneError(source_ + ": " + (jsonPath.empty() ? "" : jsonPath + ": ") + text);
    }

    template <class Keys>
    void checkKeys(const json& j, const std::string& path, const Keys& known) const {
        for (const auto& item : j.items()) {
            if (!contains(known, item.key())) {
                problem(path + pointerStep(item.key()), "unknown key; expected one of " + listOf(known));
            }
        }
    }

    void readEntries(const json& document, const char* key, bool templates) {
        const auto entries = document.find(key);
        // A missing array counts as an empty one; only a value of another type is an error.
        if (entries == document.end()) return;
        const std::string path = pointerStep(key);
        if (!entries->is_array()) fail(path, "an array of objects");
        for (std::size_t i = 0; i < entries->size(); ++i) {
            readObject((*entries)[i], path + pointerStep(i), nullptr, templates, 0);
        }
    }

    // Makes one object and, by recursion, everything below it. `parent` is null for an entry of a
    // top-level array, where `depth` is 0. `templateRoot` is passed on as false to children, so an
    // object inside a template is not itself a template root.
    void readObject(const json& j, const std::string& path, SceneObject* parent, bool templateRoot, std::size_t depth) {
        if (!j.is_object()) fail(path, "an object");
        checkKeys(j, path, kObjectKeys);
        const auto nameValue = j.find("name");
        if (nameValue == j.end()) fail(path, "a \"name\" key");
        std::string name;
        // The name is read before the object is created, so a bad name fails with nothing made for
        // this entry.
        FieldTraits<std::string>::read(*nameValue, name, *this, path + "/name");

        SceneObject& object = parent != nullptr ? graph_.createObject(std::move(name), parent)
                              : templateRoot    ? graph_.createTemplate(std::move(name))
                                                : graph_.createObject(std::move(name));
        // Recorded before the next read can throw, or a failure further down would leave this root
        // behind. Only objects without a parent are listed; children are reached through their
        // root.
        if (parent == nullptr) (templateRoot ? made_.templates : made_.roots).push_back(object.ref());
        // Each object's own fields are read before its children's.
        objectName_ = object.name();

        // Flags and transform come before components and children: turning an
        // object off later would run disabled hooks of behaviours that were
        // never created.
        if (const auto id = j.find("id"); id != j.end()) readId(*id, path + "/id", object, templateRoot);
        if (const auto tag = j.find("tag"); tag != j.end()) {
            std::string text;
            FieldTraits<std::string>::read(*tag, text, *this, path + "/tag");
            object.setTag(std::move(text));
        }
        if (const auto active = j.find("active"); active != j.end()) {
            bool flag = true;
            FieldTraits<bool>::read(*active, flag, *this, path + "/active");
            object.setActive(flag);
        }
        if (const auto position = j.find("position"); position != j.end()) {
            // Two numbers are enough here, so z has a starting value. The floats are reached
            // through &value.x, which counts on x, y and z lying side by side.
            Vec3 value(0.0f);
            detail::readFloats(*position, &value.x, 2, 3, *this, path + "/position", "an array of 2 or 3 numbers");
            object.setLocalPosition(value);
        }
        if (const auto rotation = j.find("rotation"); rotation != j.end()) {
            Vec3 degrees(0.0f);
            detail::readFloats(*rotation, &degrees.x, 3, 3, *this, path + "/rotation",
                               "an array of 3 numbers (degrees)");
            object.setLocalEulerAngles(degrees);
        }
        if (const auto scale = j.find("scale"); scale != j.end()) {
            // Starts at 1, where position starts at 0: a z scale of 0 would flatten the object.
            Vec3 value(1.0f);
            detail::readFloats(*scale, &value.x, 2, 3, *this, path + "/scale", "an array of 2 or 3 numbers");
            object.setLocalScale(value);
        }
        if (const auto components = j.find("components"); components != j.end()) {
            const std::string listPath = path + "/components";
            if (!components->is_array()) fail(listPath, "an array of components");
            for (std::size_t i = 0; i < components->size(); ++i) {
                readComponent((*components)[i], listPath + pointerStep(i), object);
            }
        }
        if (const auto children = j.find("children"); children != j.end()) {
            const std::string listPath = path + "/children";
            if (!children->is_array()) fail(listPath, "an array of objects");
            // A top-level object has depth 0, so one at depth 127 is on level 128 and may not have
            // children: 127 + 1 >= 128. An empty array is still accepted there.
            if (!children->empty() && depth + 1 >= kMaxDepth) {
                fail(listPath, "at most " + std::to_string(kMaxDepth) + " levels of objects");
            }
            for (std::size_t i = 0; i < children->size(); ++i) {
                readObject((*children)[i], listPath + pointerStep(i), &object, false, depth + 1);
            }
        }
    }

    void readId(const json& j, const std::string& path, SceneObject& object, bool templateRoot) {
        std::string id;
        FieldTraits<std::string>::read(j, id, *this, path);
        if (id.empty()) fail(path, "a non-empty string");
        // Objects and templates share this one map, so an id must be unique across the whole file.
        // try_emplace keeps the first entry on a clash, which lets the message point to where the
        // id was first used.
        const auto [it, added] = ids_.try_emplace(id, Named{object.ref(), path, templateRoot});
        if (!added) problem(path, "duplicate id \"" + id + "\", first used at " + it->second.path);
    }

    void readComponent(const json& j, const std::string& path, SceneObject& object) {
        if (!j.is_object()) fail(path, "an object with a \"type\" key");
        const auto type = j.find("type");
        if (type == j.end()) fail(path, "a \"type\" key");
        if (!type->is_string()) fail(path + "/type", "a string naming a component type");
        const std::string typeName = type->get<std::string>();
        // The type is looked up before anything is created, so an unknown type leaves the object
        // without a half-made component.
        const TypeInfo* info = graph_.registry().find(typeName);
        if (info == nullptr) problem(path + "/type", "unknown component type \"" + typeName + "\"");

        // Fields are read before the component is attached, so that whatever
        // the engine does on attaching it already sees the scene's values.
        // Deferred references point into the component, which does not move.
        auto component = info->create();
        // The JSON object is a sorted map, so fields are read in the order of their keys, not as
        // written in the file. A field's read must not count on another having been read before
        // it. "type" is skipped wherever it falls.
        for (const auto& item : j.items()) {
            if (item.key() == "type") continue;
            const std::string fieldPath = path + pointerStep(item.key());
            const TypeInfo::Field* field = info->findField(item.key());
            if (field == nullptr) problem(fieldPath, unknownField(*info));
            field->read(*component, item.value(), *this, fieldPath);
        }
        object.addComponent(std::move(component));
    }

    static std::string unknownField(const TypeInfo& info) {
        // Handled apart, since the list after "expected one of" would be empty.
        if (info.fields().empty()) return "unknown field; " + info.name() + " has no fields";
        std::vector<std::string> names;
        for (const auto& field : info.fields()) names.push_back(field.name);
        return "unknown field of " + info.name() + "; expected one of " + listOf(names);
    }

    // Runs once, after every id is known, in the order the references were queued. The first bad
    // one throws, with those before it already assigned; the load is then taken back as a whole.
    void resolveReferences() const {
        for (const Reference& reference : references_) {
            const auto it = ids_.find(reference.id);
            if (it == ids_.end()) {
                problem(reference.path, "unknown id \"" + reference.id + "\"; expected an id defined in this file");
            }
            // The check goes one way: a template reference needs a template root, while the other
            // kinds accept any id in the file, template roots included.
            if (reference.kind == ReferenceKind::Template && !it->second.templateRoot) {
                fail(reference.path, "the id of a template root; \"" + reference.id + "\" is not one");
            }
            reference.assign(*it->second.object);
        }
    }

    SceneGraph& graph_;
    std::string source_;
    LoadedScene& made_;
    // Filled by readId during the walk and read by resolveReferences after it.
    std::map<std::string, Named, std::less<>> ids_;
    std::vector<Reference> references_;
    std::string objectName_;
};

// Turns the parser's error into a SceneError, so that callers have one type to catch for both bad
// JSON and bad content.
json parseDocument(std::string_view text, const std::string& source) {
    try {
        return parseJsonText(text);
    } catch (const JsonTextError& error) {
        throw SceneError(source + ": " + error.what());
    }
}

}  // namespace

LoadedScene loadSceneText(SceneGraph& graph, std::string_view text, std::string sourceName) {
    const auto document = parseDocument(text, sourceName);
    // Declared outside the try block, so the handler can still see the roots made before the
    // failure.
    LoadedScene made;
    // Hooks wait for the end of the batch: by then every object and reference
    // is in place, or the load has been taken back.
    SceneGraph::CreationBatch batch(graph);
    try {
        // The name is moved only now, after parseDocument has used it for its own errors.
        SceneReader(graph, std::move(sourceName), made).read(document);
    } catch (...) {
        // The batch is still open here: it closes as the exception leaves the function, after
        // these roots have been destroyed.
        for (const ObjectRef& root : made.roots) graph.destroyDetached(root);
        for (const ObjectRef& root : made.templates) graph.destroyDetached(root);
        throw;
    }
    return made;
}

std::string readSceneFile(const std::filesystem::path& file) {
    FileBytes read = readFile(file, kMaxSceneBytes);
    if (!read.ok()) throw SceneError("the scene file " + read.message());
    return std::move(read.bytes);
}

LoadedScene loadScene(SceneGraph& graph, const std::filesystem::path& file) {
    return loadSceneText(graph, readSceneFile(file), file.string());
}

}  // namespace engine
