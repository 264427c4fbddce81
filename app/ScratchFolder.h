// A fresh folder for a bot's settings, removed with its content when the
// object goes; empty when none could be made.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

// A fresh folder for the bot's settings, removed with its content at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-bot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // A bot never plays in the player's own folder: an empty `dataDir`
    // becomes this folder. False, with the message on `err`, when it is
    // empty and there is no folder to stand in.
    bool standIn(std::filesystem::path& dataDir, std::ostream& err) const {
        if (!dataDir.empty()) return true;
        if (path_.empty()) {
            err << "kelvora: cannot make a temporary data folder for the bot; give one with --data-dir\n";
            return false;
        }
        dataDir = path_;
        return true;
    }

private:
    std::filesystem::path path_;
};
