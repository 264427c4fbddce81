// The typed services of one world: what a game would otherwise keep in
// class-wide statics. Two worlds never share an entry.
//
// Two kinds of entry, one per type:
//   - Owned values (a history stack, a configuration, an event list): made
//     default-constructed on the first get<T>(), or placed by emplace<T>().
//     The registry owns them; they live as long as the world, and are freed
//     after every scene object, in the reverse order of their making.
//   - Provided behaviours (a controller of the scene): a behaviour offers
//     itself, usually from onCreate, under one of two rules, and find<T>()
//     hands it out. The registry keeps a weak reference only, so a provider
//     whose object is gone reads as none and never dangles.
//
// Single-threaded like the rest of the world: make every owned value that
// other threads will use on the main thread before they start.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/TypeSlot.h"

namespace engine {

class ServiceRegistry {
public:
    // Which of several providers of one type is handed out.
    enum class Claim {
        keepFirst,  // the first one offered, until it is gone; then the next offered
        takeOver,   // the one offered last
    };

    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    ~ServiceRegistry() {
        while (!owned_.empty()) owned_.pop_back();
    }

    // The owned value of type T, made on first use.
    template <class T>
    T& get() {
        if (T* value = findOwned<T>()) return *value;
        return emplace<T>();
    }

    // Replaces the owned value of type T (references to the old one dangle).
    template <class T, class... Args>
    T& emplace(Args&&... args) {
        auto value = std::make_shared<T>(std::forward<Args>(args)...);
        T& result = *value;
        const std::size_t key = typeSlot<ServiceRegistry, T>();
        for (auto& entry : owned_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return result;
            }
        }
        owned_.emplace_back(key, std::move(value));
        return result;
    }

    template <class T>
    void provide(T& behaviour, Claim claim) {
        provideAs<T>(behaviour, claim);
    }

    // Offers the behaviour under Key, its own type or one of its bases (a
    // part of it that lower layers may see without knowing the whole).
    template <class Key, class T>
    void provideAs(T& behaviour, Claim claim) {
        static_assert(std::is_base_of_v<Key, T>, "a behaviour is offered as itself or as one of its bases");
        const std::size_t slot = typeSlot<ServiceRegistry, Key>();
        if (slot >= provided_.size()) provided_.resize(slot + 1);
        Provider& current = provided_[slot];
        if (claim == Claim::keepFirst && current.owner) return;
        current.owner = ComponentRef<Component>(static_cast<Component*>(&behaviour));
        current.part = static_cast<Key*>(&behaviour);
    }

    // The provider of Key, or null when none was offered or it is gone.
    // Valid for the current frame only, like any raw pointer to a component.
    template <class Key>
    Key* find() const {
        const std::size_t slot = typeSlot<ServiceRegistry, Key>();
        if (slot >= provided_.size() || !provided_[slot].owner) return nullptr;
        return static_cast<Key*>(provided_[slot].part);
    }

private:
    template <class T>
    T* findOwned() const {
        const std::size_t key = typeSlot<ServiceRegistry, T>();
        for (const auto& entry : owned_) {
            if (entry.first == key) return static_cast<T*>(entry.second.get());
        }
        return nullptr;
    }

    struct Provider {
        ComponentRef<Component> owner;
        void* part = nullptr;  // the Key part of owner, valid while owner is
    };

    // Keyed by the type's slot (TypeSlot.h); owned values in the order made.
    std::vector<std::pair<std::size_t, std::shared_ptr<void>>> owned_;
    std::vector<Provider> provided_;
};

}  // namespace engine
