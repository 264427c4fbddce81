// Keeps a folder of the page's in-memory file system in the browser's
// localStorage, one entry per file ("kelvora:settings.json"), so the game's
// settings file, with every rule it keeps (a damaged file gives one warning
// and the defaults, and is kept aside as settings.json.bad-N, never
// overwritten), lasts across reloads as it does on disk. Storage is small
// (a few MB for the whole page), so of a file's damaged copies only the
// newest is kept, and only its first kMaxKeptAsideBytes.
//
// Tabs of the page share the storage: another tab's change reaches this
// tab's folder as soon as the browser tells of it, so a store that merges
// with its file before writing (JsonFileSettingsStore) keeps the other
// tab's changes, and sync() says when to read the settings again.
//
// Call order: construct before anything reads the folder (it writes the
// stored files into it), then sync() after every frame. The page runs one
// frame at a time on one thread, so a write the game makes during a frame
// reaches storage before the page can be closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/services/JsonFileSettingsStore.h"

namespace engine {

class Log;

class StorageMirror {
public:
    static constexpr const char* kPrefix = "kelvora:";

    // Creates the folder and fills it from storage. Without storage (a
    // browser that refuses it) one warning goes to the log and the files
    // live only as long as the page. The log must outlive the mirror.
    StorageMirror(std::filesystem::path folder, Log& log);

    // The most of a damaged copy that is kept: as much as the store would read.
    static constexpr std::uintmax_t kMaxKeptAsideBytes = JsonFileSettingsStore::kMaxFileBytes;

    // Copies every file that changed into storage and drops the entries of
    // files that are gone. A full storage is one warning. True when another
    // tab changed a stored file since the last sync: the settings are then
    // to be read again (SettingsStore::refresh).
    bool sync();

    const std::filesystem::path& folder() const { return folder_; }

private:
    // Of each file's damaged copies ("settings.json.bad-N") keeps the one
    // with the highest N, cut to kMaxKeptAsideBytes.
    void keepOneDamagedCopy();

    std::filesystem::path folder_;
    Log& log_;
    bool available_ = false;
    bool warnedFull_ = false;
};

}  // namespace engine
