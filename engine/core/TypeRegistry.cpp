/*
 * Stores each component type's description once, owned by a list in registration order, with two
 * hash maps pointing into it for lookup by name or by C++ type.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>

#include "engine/core/Check.h"

namespace engine {

namespace {
template <class Entry>
const Entry* findByName(const std::vector<Entry>& entries, std::string_view name) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
    // The first of several entries with one name wins. The pointer goes into the vector itself, so
    // registering another entry of that kind may leave it dangling.
    return it != entries.end() ? &*it : nullptr;
}
}  // namespace

const TypeInfo::Field* TypeInfo::findField(std::string_view name) const {
    return findByName(fields_, name);
}
const TypeInfo::Method* TypeInfo::findMethod(std::string_view name) const {
    return findByName(methods_, name);
}
const TypeInfo::RoutineEntry* TypeInfo::findRoutine(std::string_view name) const {
    return findByName(routines_, name);
}

TypeInfo& TypeRegistry::insert(std::string name, std::type_index type) {
    KELVORA_CHECK(byName_.find(name) == byName_.end(), "component type name registered twice: " + name);
    KELVORA_CHECK(byType_.find(type) == byType_.end(), "component type registered twice under another name: " + name);
    auto info = std::make_unique<TypeInfo>(name, type);
    // The maps and the type's builder keep this address; it survives growth of types_ because only
    // the unique_ptr moves, not the TypeInfo.
    TypeInfo& ref = *info;
    types_.push_back(std::move(info));
    byName_.emplace(std::move(name), &ref);
    byType_.emplace(type, &ref);
    return ref;
}

void TypeRegistry::setFactory(TypeInfo& info, std::function<std::unique_ptr<Component>()> factory) {
    // A new TypeInfo has an empty factory, on which create() would throw std::bad_function_call,
    // so add() sets it before returning the builder.
    info.factory_ = std::move(factory);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    // The map is keyed by std::string without transparent hashing, so each lookup builds a
    // temporary string.
    const auto it = byName_.find(std::string(name));
    return it != byName_.end() ? it->second : nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it != byType_.end() ? it->second : nullptr;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> names;
    names.reserve(types_.size());
    for (const auto& type : types_) names.push_back(type->name());
    return names;
}

}  // namespace engine
