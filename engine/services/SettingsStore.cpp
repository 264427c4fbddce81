/*
 * Keeps settings in a sorted map whose values are either an integer or a text, and builds counting
 * on the virtual getInt and setInt, so a derived store's own versions are used.
 */
#include "engine/services/SettingsStore.h"

#include <algorithm>
#include <limits>

namespace engine {

std::int32_t SettingsStore::addToCount(std::string_view key, std::int32_t added) {
    // The sum is made in 64 bits so that it cannot overflow before it is clamped: 2147483647 plus
    // 1 gives 2147483648, which is stored as 2147483647.
    const std::int32_t count = clampedCount(static_cast<std::int64_t>(getInt(key, 0)) + added);
    setInt(key, count);
    return count;
}

std::int32_t SettingsStore::clampedCount(std::int64_t count) {
    using Limits = std::numeric_limits<std::int32_t>;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, Limits::min(), Limits::max()));
}

bool MemorySettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::int32_t MemorySettingsStore::getInt(std::string_view key, std::int32_t fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : fallback;
}

std::string MemorySettingsStore::getString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(fallback);
}

void MemorySettingsStore::setInt(std::string_view key, std::int32_t value) {
    // An existing entry is replaced whatever kind it held, so a key that had a text now holds an
    // integer.
    values_.insert_or_assign(std::string(key), value);
}

void MemorySettingsStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void MemorySettingsStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace engine
