// Small dense numbers for types, one run of numbers per family of lookups:
// the index of a type's entry in a flat table, found without hashing or
// comparing the type's name (which is what a std::type_index costs).
//
//   const std::size_t slot = typeSlot<ServiceRegistry, MatchState>();
//
// A type's number is handed out on its first use, from any thread, and
// never changes; numbers of one family start at 0 and have no gaps.
#pragma once

#include <atomic>
#include <cstddef>

namespace engine {

template <class Family>
std::size_t nextTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

template <class Family, class T>
std::size_t typeSlot() {
    static const std::size_t slot = nextTypeSlot<Family>();
    return slot;
}

}  // namespace engine
