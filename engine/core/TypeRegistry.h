// Component types known by name: how to make one, its fields (read from
// scene files, copied with templates), its click handlers and its routines.
//
//   registry.add<SheepController>("SheepController")
//       .field("speed", &SheepController::speed)
//       .method("LineClick", &LineController::LineClick)
//       .routine("GeneratePlayer2Sheep", &GameController::GeneratePlayer2Sheep);
//
// Only registered fields travel with a template copy; everything else starts
// from the constructor's values, as in a freshly made component.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"

namespace engine {

class TypeInfo {
public:
    struct Field {
        std::string name;
        std::string kind;  // what a scene file must hold, for error messages
        std::function<void(Component&, const nlohmann::json&, FieldReader&, const std::string&)> read;
        std::function<void(const Component&, Component&, const CloneMap&)> copy;
    };
    struct Method {
        std::string name;
        bool takesObject = false;
        std::function<void(Component&, const ObjectRef&)> invoke;
    };
    struct RoutineEntry {
        std::string name;
        std::function<Routine(Component&)> make;
    };

    TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    std::unique_ptr<Component> create() const { return factory_(); }
    const std::vector<Field>& fields() const { return fields_; }
    const Field* findField(std::string_view name) const;
    const Method* findMethod(std::string_view name) const;
    const RoutineEntry* findRoutine(std::string_view name) const;

private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;
    std::string name_;
    std::type_index type_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<Field> fields_;
    std::vector<Method> methods_;
    std::vector<RoutineEntry> routines_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A data member of T (or of a base of T) with a FieldTraits.
    template <class M, class C>
    TypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
        info_.fields_.push_back(TypeInfo::Field{
            std::move(name), FieldTraits<M>::kind(),
            [member](Component& c, const nlohmann::json& j, FieldReader& r, const std::string& path) {
                FieldTraits<M>::read(j, static_cast<T&>(c).*member, r, path);
            },
            [member](const Component& from, Component& to, const CloneMap& map) {
                FieldTraits<M>::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
            }});
        return *this;
    }

    // A handler without arguments, for buttons.
    template <class C>
    TypeBuilder& method(std::string name, void (C::*fn)()) {
        info_.methods_.push_back(TypeInfo::Method{
            std::move(name), false, [fn](Component& c, const ObjectRef&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    // A handler that takes the button's object argument (an ObjectRef, or
    // anything made from one).
    template <class C, class Arg>
    TypeBuilder& method(std::string name, void (C::*fn)(Arg)) {
        info_.methods_.push_back(TypeInfo::Method{
            std::move(name), true, [fn](Component& c, const ObjectRef& arg) { (static_cast<T&>(c).*fn)(arg); }});
        return *this;
    }

    // A routine that Behaviour::startRoutine(name) can start.
    template <class C>
    TypeBuilder& routine(std::string name, Routine (C::*fn)()) {
        info_.routines_.push_back(
            TypeInfo::RoutineEntry{std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers T under a name. Registering a name or a type twice is an error.
    template <class T>
    TypeBuilder<T> add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        TypeInfo& info = insert(std::move(name), typeid(T));
        setFactory(info, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
        return TypeBuilder<T>(info);
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    TypeInfo& insert(std::string name, std::type_index type);
    static void setFactory(TypeInfo& info, std::function<std::unique_ptr<Component>()> factory);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine
