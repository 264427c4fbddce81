// The settings store of the desktop and headless programs: one JSON object in
// a file (SettingsDocument), rewritten whole on every change.
//
// Several programs may share one file (two instances on one data folder).
// Each write takes an exclusive lock on the file's folder, reads what is on
// disk, puts in only the keys this store changed or deleted since it last read
// or wrote the file, and writes the result; so a write never drops a key
// another instance changed meanwhile (when both changed the same key, the last
// write wins). The store then holds the merged values.
#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/services/SettingsStore.h"

namespace engine {

class Log;

class JsonFileSettingsStore final : public MemorySettingsStore {
public:
    // Files larger than this are not settings and are never read whole.
    static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;
    // A temporary file of a write older than this, or of a process that no
    // longer runs, was left by a write that was killed.
    static constexpr int kStaleTemporarySeconds = 60;

    // Removes stale temporary files of earlier writes, then reads the file.
    // A missing file is an empty store. Anything but a regular file of at
    // most kMaxFileBytes holding an object of 32-bit integers and strings
    // gives one warning on the log; it is then renamed aside
    // ("settings.json.bad-1", the next free number) and the store starts
    // empty. A folder that exists but cannot be written gives one warning and
    // the store keeps changes in memory only. The log must outlive the store.
    JsonFileSettingsStore(std::filesystem::path file, Log& log);

    // Each change is in memory at once and on disk when the write succeeds; a
    // failed write is a warning on the log, never an exception. A key or text
    // that is not valid UTF-8 is refused with a warning.
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;

    const std::filesystem::path& file() const { return file_; }
    // False when changes stay in memory (the folder cannot be written, or a
    // bad file could not be renamed aside).
    bool saving() const { return saving_; }

private:
    enum class Stored { Read, Missing, SetAside };

    void load();
    void save();
    // Reads the file into `values`; a bad file is set aside with a warning
    // that ends with `instead`.
    Stored readStored(Values& values, std::string_view instead);
    void checkFolderIsWritable();
    Values mergedWithDisk();
    bool acceptsText(std::string_view key, std::string_view text) const;

    std::filesystem::path file_;
    Log& log_;
    // What the file held when this store last read or wrote it: the changes
    // to write are the differences from it.
    Values base_;
    // Off when writing would replace a bad file that could not be moved aside,
    // or cannot succeed at all.
    bool saving_ = true;
};

}  // namespace engine
