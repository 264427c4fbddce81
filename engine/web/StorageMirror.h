// Keeps a folder of the page's in-memory file system in the browser's
// localStorage, one entry per file ("kelvora:settings.json"), so the game's
// settings file, with every rule it keeps (a damaged file gives one warning
// and the defaults, and is kept aside as settings.json.bad-N, never
// overwritten), lasts across reloads as it does on disk.
//
// Call order: construct before anything reads the folder (it writes the
// stored files into it), then sync() after every frame. The page runs one
// frame at a time on one thread, so a write the game makes during a frame
// reaches storage before the page can be closed.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Log;

class StorageMirror {
public:
    static constexpr const char* kPrefix = "kelvora:";

    // Creates the folder and fills it from storage. Without storage (a
    // browser that refuses it) one warning goes to the log and the files
    // live only as long as the page. The log must outlive the mirror.
    StorageMirror(std::filesystem::path folder, Log& log);

    // Copies every file that changed into storage and drops the entries of
    // files that are gone. A full storage is one warning.
    void sync();

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    Log& log_;
    bool available_ = false;
    bool warnedFull_ = false;
};

}  // namespace engine
