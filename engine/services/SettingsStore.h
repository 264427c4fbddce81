// The persistent key-value store for integers and strings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool hasKey(std::string_view key) const = 0;
    // The stored value, or the fallback when the key is missing or holds the
    // other kind of value.
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
    // Each set is kept at once (a file store writes it to disk before it returns).
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    // A count is a counter, not a value: adds `added` to the stored count
    // (a missing or text value counts as 0), stopping at the 32-bit limits,
    // and returns the new count. A store shared with other programs adds to
    // what it holds now, so no count another program added meanwhile is lost.
    virtual std::int32_t addToCount(std::string_view key, std::int32_t added);
    // Takes in what other programs wrote to a shared store since this one
    // last read it, keeping this store's changes not yet written. A store
    // no other program shares has nothing to take in.
    virtual void refresh() {}

protected:
    // A count, stopped at the 32-bit limits.
    static std::int32_t clampedCount(std::int64_t count);
};

// Values in memory only: the default for a world that was given no store.
class MemorySettingsStore : public SettingsStore {
public:
    using Value = std::variant<std::int32_t, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    bool hasKey(std::string_view key) const override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;

    const Values& values() const { return values_; }

protected:
    Values values_;
};

}  // namespace engine
