// The settings store of the desktop and headless programs: one JSON object in
// a file, {"key": 3, "other": "text"}, rewritten whole on every change.
#pragma once

#include <filesystem>

#include "engine/services/SettingsStore.h"

namespace engine {

class Log;

class JsonFileSettingsStore final : public MemorySettingsStore {
public:
    // Reads the file. A missing file is an empty store. A file that cannot be
    // read, or holds anything but an object of 32-bit integers and strings,
    // gives one warning on the log; it is then renamed aside
    // ("settings.json.bad-1", the next free number) and the store starts
    // empty. The log must outlive the store.
    JsonFileSettingsStore(std::filesystem::path file, Log& log);

    // Each change is in memory at once and on disk when the write succeeds; a
    // failed write is a warning on the log, never an exception. A key or text
    // that is not valid UTF-8 is refused with a warning.
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void save();
    bool acceptsText(std::string_view key, std::string_view text) const;

    std::filesystem::path file_;
    Log& log_;
    // Off when a bad file could not be moved aside: writing would replace it.
    bool saving_ = true;
};

}  // namespace engine
