#include "engine/services/JsonFileSettingsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/SettingsDocument.h"

namespace engine {

namespace {

std::string errorText(int error) {
    return std::system_category().message(error);
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

// The regular file, or the name of a file yet to be made, at the end of a
// chain of symbolic links, so that a write replaces the file a link names
// and keeps the link. Anything else (no link, a link to a device or a
// folder, a chain too long to follow) is the file itself, which a bad file
// then moves aside.
std::filesystem::path linkTarget(const std::filesystem::path& file) {
    std::filesystem::path end = file;
    std::error_code error;
    for (int hop = 0; std::filesystem::is_symlink(std::filesystem::symlink_status(end, error)); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(end, error);
        if (error || hop == kMaxLinkHops) return file;
        end = target.is_absolute() ? target : folderOf(end) / target;
    }
    const auto type = std::filesystem::status(end, error).type();
    return type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found ? end : file;
}

// A missing count, or a text in its place, counts from 0.
std::int64_t countIn(const MemorySettingsStore::Values& values, std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return 0;
    const auto* count = std::get_if<std::int32_t>(&it->second);
    return count != nullptr ? *count : 0;
}

struct FileText {
    bool missing = false;
    std::string text;
    std::string error;  // empty when read
};

// Reads until the end or one byte past the limit, so an endless file is
// caught without being read.
std::string readAtMost(int fd, std::uintmax_t limit, FileText& result) {
    char buffer[4096];
    while (result.text.size() <= limit) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            result.text.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return {};
        } else if (errno != EINTR) {
            return "cannot be read (" + errorText(errno) + ")";
        }
    }
    return "is larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
}

// Only a regular file is read: a FIFO would block start-up for ever (hence the
// open without waiting for a writer) and a device such as /dev/zero never ends.
FileText readFile(const std::filesystem::path& file) {
    FileText result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A folder on the way that is missing or is a file also means there
        // are no settings yet; the first write reports it.
        if (errno == ENOENT || errno == ENOTDIR) {
            result.missing = true;
        } else {
            result.error = "cannot be read (" + errorText(errno) + ")";
        }
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = "cannot be read (" + errorText(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        result.error = S_ISDIR(info.st_mode) ? "is a folder, not a regular file" : "is not a regular file";
    } else {
        result.error = readAtMost(fd, JsonFileSettingsStore::kMaxFileBytes, result);
    }
    ::close(fd);
    return result;
}

// Renames the file to "<file>.bad-N" with the first N not taken, so an
// earlier bad file is never replaced. Returns the new name or the error.
std::pair<std::filesystem::path, std::string> moveAside(const std::filesystem::path& file) {
    for (int number = 1;; ++number) {
        std::filesystem::path aside = file;
        aside += JsonFileSettingsStore::kSetAsideMark + std::to_string(number);
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0) continue;
        if (errno != ENOENT) return {{}, errorText(errno)};
        if (::rename(file.c_str(), aside.c_str()) != 0) return {{}, errorText(errno)};
        return {aside, {}};
    }
}

// "settings.json.tmp-": temporary files are this, the writer's process id,
// "-" and six random characters.
std::string temporaryPrefix(const std::filesystem::path& file) {
    return file.filename().string() + ".tmp-";
}

// A new temporary file in the file's folder; -1 with errno set on failure.
int makeTemporary(const std::filesystem::path& file, std::string& name) {
    name = (folderOf(file) / temporaryPrefix(file)).string() + std::to_string(::getpid()) + "-XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
}

bool processIsGone(std::string_view afterPrefix) {
    int pid = 0;
    const auto [end, error] = std::from_chars(afterPrefix.data(), afterPrefix.data() + afterPrefix.size(), pid);
    if (error != std::errc() || end == afterPrefix.data() || *end != '-' || pid <= 0) return false;
    // EPERM means the process exists but belongs to someone else.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Temporary files of writes that were killed halfway. Names without a process
// id (older writers) are judged by their age alone.
void removeStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = temporaryPrefix(file);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(file), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const bool old =
            std::difftime(std::time(nullptr), info.st_mtime) > JsonFileSettingsStore::kStaleTemporarySeconds;
        if (old || processIsGone(std::string_view(name).substr(prefix.size()))) ::unlink(entry.path().c_str());
    }
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Replaces the file's content so that after a crash it holds either the old
// text or the new, never a part: the new text goes to a temporary file in the
// same folder (rename is atomic only within one file system), reaches the
// disk, and is renamed over the old file. Returns the error, if any.
std::optional<std::string> replaceFile(const std::filesystem::path& file, std::string_view text) {
    std::string temporary;
    const int fd = makeTemporary(file, temporary);
    if (fd < 0) return "cannot create a temporary file: " + errorText(errno);

    const char* failedStep = nullptr;
    if (!writeAll(fd, text)) {
        failedStep = "cannot write";
    } else if (::fsync(fd) != 0) {
        failedStep = "cannot flush to disk";
    }
    int error = errno;
    if (::close(fd) != 0 && failedStep == nullptr) {
        failedStep = "cannot write";
        error = errno;
    }
    if (failedStep == nullptr && ::rename(temporary.c_str(), file.c_str()) != 0) {
        failedStep = "cannot replace the file";
        error = errno;
    }
    if (failedStep != nullptr) {
        ::unlink(temporary.c_str());
        return std::string(failedStep) + ": " + errorText(error);
    }

    // The rename itself lives in the folder; without this a crash could bring
    // back the old file. Some file systems cannot sync a folder, which is
    // not worth a warning.
    const int folderFd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        (void)::fsync(folderFd);
        ::close(folderFd);
    }
    return std::nullopt;
}

// An exclusive lock on a folder for as long as it lives, between the programs
// that write settings there. Best effort: a folder that cannot be opened or
// locked (a missing one, some network file systems) goes unlocked, and the
// write that follows reports what matters.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        // Closing the last descriptor releases the lock.
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

}  // namespace

JsonFileSettingsStore::JsonFileSettingsStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
    load();
}

void JsonFileSettingsStore::load() {
    removeStaleTemporaries(file_);
    if (const auto target = linkTarget(file_); target != file_) removeStaleTemporaries(target);
    readStored(values_, "starting from defaults");
    base_ = values_;
    if (saving_) checkFolderIsWritable();
}

JsonFileSettingsStore::Stored JsonFileSettingsStore::readStored(Values& values, std::string_view instead) {
    const FileText read = readFile(file_);
    if (read.missing) return Stored::Missing;
    std::optional<std::string> problem = read.error;
    if (read.error.empty()) problem = SettingsDocument::parse(read.text, values);
    if (!problem) return Stored::Read;

    values.clear();
    const auto [aside, error] = moveAside(linkTarget(file_));
    if (!error.empty()) saving_ = false;
    log_.write(SettingsDocument::unusableWarning(file_.string(), *problem, instead, aside.string(), error));
    return Stored::SetAside;
}

// A folder that does not exist yet is left to the first write to report.
void JsonFileSettingsStore::checkFolderIsWritable() {
    const std::filesystem::path target = linkTarget(file_);
    const std::filesystem::path folder = folderOf(target);
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) return;
    std::string probe;
    const int fd = makeTemporary(target, probe);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        return;
    }
    saving_ = false;
    log_.write("settings: the data folder " + folder.string() + " cannot be written (" + errorText(errno) +
               "); the game plays on, but no change will be saved");
}

JsonFileSettingsStore::Values JsonFileSettingsStore::mergedWithDisk(Values& disk, std::string_view instead) {
    disk.clear();
    // Missing or set aside: this store's values are all there is.
    if (readStored(disk, instead) != Stored::Read) return values_;
    Values merged = disk;
    for (const auto& [key, value] : values_) {
        const auto before = base_.find(key);
        if (before == base_.end() || before->second != value) merged.insert_or_assign(key, value);
    }
    for (const auto& entry : base_) {
        if (values_.find(entry.first) == values_.end()) merged.erase(entry.first);
    }
    for (const auto& [key, added] : counted_) merged.insert_or_assign(key, clampedCount(countIn(disk, key) + added));
    return merged;
}

bool JsonFileSettingsStore::save() {
    if (!saving_) return true;
    const FolderLock lock(folderOf(file_));
    Values disk;
    Values merged = mergedWithDisk(disk, "this program's settings are written in its place");
    if (!saving_) return true;
    const std::string text = SettingsDocument::format(merged);
    // The reader would set such a file aside and start from defaults.
    if (text.size() > kMaxFileBytes) {
        log_.write("settings: refused a change that would make " + file_.string() + " larger than " +
                   std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB; the file is kept as it is");
        return false;
    }
    if (const auto error = replaceFile(linkTarget(file_), text)) {
        log_.write("settings: could not save " + file_.string() + " (" + *error +
                   "); the change is kept until the program ends");
        return true;
    }
    values_ = merged;
    base_ = std::move(merged);
    counted_.clear();
    return true;
}

void JsonFileSettingsStore::refresh() {
    const FolderLock lock(folderOf(file_));
    Values disk;
    values_ = mergedWithDisk(disk, "keeping this program's settings");
    base_ = std::move(disk);
}

void JsonFileSettingsStore::change(const std::function<void()>& edit) {
    Values values = values_;
    Counted counted = counted_;
    edit();
    if (save()) return;
    values_ = std::move(values);
    counted_ = std::move(counted);
}

bool JsonFileSettingsStore::acceptsText(std::string_view key, std::string_view text) const {
    if (SettingsDocument::isUtf8(key) && SettingsDocument::isUtf8(text)) return true;
    log_.write("settings: refused to store key " + SettingsDocument::quoted(key) +
               ": the key or its value is not valid UTF-8");
    return false;
}

void JsonFileSettingsStore::setInt(std::string_view key, std::int32_t value) {
    if (!acceptsText(key, {})) return;
    change([&] {
        counted_.erase(std::string(key));
        MemorySettingsStore::setInt(key, value);
    });
}

void JsonFileSettingsStore::setString(std::string_view key, std::string_view value) {
    if (!acceptsText(key, value)) return;
    change([&] {
        counted_.erase(std::string(key));
        MemorySettingsStore::setString(key, value);
    });
}

void JsonFileSettingsStore::deleteKey(std::string_view key) {
    if (!hasKey(key)) return;
    change([&] {
        counted_.erase(std::string(key));
        MemorySettingsStore::deleteKey(key);
    });
}

std::int32_t JsonFileSettingsStore::addToCount(std::string_view key, std::int32_t added) {
    if (!acceptsText(key, {})) return getInt(key, 0);
    change([&] {
        counted_[std::string(key)] += added;
        MemorySettingsStore::setInt(key, clampedCount(countIn(values_, key) + added));
    });
    return getInt(key, 0);
}

}  // namespace engine
