// The settings store of the desktop and headless programs: one JSON object in
// a file (SettingsDocument), rewritten whole on every change.
//
// Several programs may share one file (two instances on one data folder).
// Each write takes an exclusive lock on the file's folder, reads what is on
// disk, puts in only the keys this store changed or deleted since it last read
// or wrote the file, and writes the result; so a write never drops a key
// another instance changed meanwhile (when both changed the same key, the last
// write wins). A count (addToCount) is added, not written: what this store
// added since its last write goes on top of the count on disk, so no
// instance's match is lost. The store then holds the merged values.
//
// A settings file that is a symbolic link is written through the link: the
// file it names is replaced and the link stays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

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
    // What a bad file's new name adds to its name, before a number.
    static constexpr const char* kSetAsideMark = ".bad-";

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
    // that is not valid UTF-8 is refused with a warning, and so is a change
    // that would make the file larger than kMaxFileBytes (the file and the
    // values stay as they were).
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    std::int32_t addToCount(std::string_view key, std::int32_t added) override;
    // Reads the file again under the lock (a bad file is set aside as at
    // start) and puts this store's unwritten changes on top.
    void refresh() override;

    const std::filesystem::path& file() const { return file_; }
    // False when changes stay in memory (the folder cannot be written, or a
    // bad file could not be renamed aside).
    bool saving() const { return saving_; }

private:
    enum class Stored { Read, Missing, SetAside };
    using Counted = std::map<std::string, std::int64_t, std::less<>>;

    void load();
    // Applies `edit` to the values in memory and writes them, undoing it
    // when the file would grow past kMaxFileBytes.
    void change(const std::function<void()>& edit);
    // False when the write was refused for its size.
    bool save();
    // Reads the file into `values`; a bad file is set aside with a warning
    // that ends with `instead`.
    Stored readStored(Values& values, std::string_view instead);
    void checkFolderIsWritable();
    // The file's values with this store's changes on top; `disk` gets what
    // the file held (empty when it is missing or was set aside).
    Values mergedWithDisk(Values& disk, std::string_view instead);
    bool acceptsText(std::string_view key, std::string_view text) const;

    std::filesystem::path file_;
    Log& log_;
    // What the file held when this store last read or wrote it: the changes
    // to write are the differences from it.
    Values base_;
    // What addToCount added to each count since the last write.
    Counted counted_;
    // Off when writing would replace a bad file that could not be moved aside,
    // or cannot succeed at all.
    bool saving_ = true;
};

}  // namespace engine
