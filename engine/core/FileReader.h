// The one way the program reads a file it did not write itself: a scene, a
// configuration, a picture, a sound, a font, a script. A bad path can neither
// hang it nor fill its memory: only a regular file is read (a FIFO would wait
// for a writer for ever, a device such as /dev/zero never ends), it is opened
// without waiting (so a FIFO is refused, not waited on), and it is read up to
// the limit of its kind and no further, whatever size it claims (a file that
// grows while it is read stops at the limit).
//
// Every failure comes back as words that follow the file's name in a
// message, such as "/x/scene.json is not a regular file".
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

inline constexpr std::size_t kMebibyte = 1024 * 1024;
// The largest file of each kind, far past any the game ships or writes.
inline constexpr std::size_t kMaxSceneBytes = 8 * kMebibyte;
inline constexpr std::size_t kMaxConfigurationBytes = 1 * kMebibyte;
inline constexpr std::size_t kMaxPictureBytes = 32 * kMebibyte;
inline constexpr std::size_t kMaxSoundBytes = 64 * kMebibyte;
inline constexpr std::size_t kMaxFontBytes = 32 * kMebibyte;
// A script, or a recording played back as one: a recording of an hour of
// play is about 6 MB.
inline constexpr std::size_t kMaxScriptBytes = 32 * kMebibyte;

struct FileBytes {
    std::filesystem::path file;
    std::string bytes;  // the whole file when ok()
    // Empty when read; else why not, worded to follow the file's name:
    // "does not exist", "is a folder, not a regular file", "is not a regular
    // file", "is larger than 8 MB", "cannot be read (Permission denied)".
    std::string problem;
    // The file, or a folder on its way, does not exist.
    bool missing = false;

    bool ok() const { return problem.empty(); }
    // The file's name and the problem: "/x/scene.json does not exist".
    std::string message() const { return file.string() + " " + problem; }
};

// Reads the whole of `file` if it is a regular file of at most `limit`
// bytes. Never throws for what the file system does; blocks only as long as
// the disk takes.
FileBytes readFile(const std::filesystem::path& file, std::size_t limit);

// "8 MB", "512 KB" or "100 bytes": a limit as messages give it.
std::string sizeText(std::size_t bytes);

}  // namespace engine
