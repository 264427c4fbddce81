#include "engine/services/JsonFileSettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Values = std::map<std::string, MemorySettingsStore::Value, std::less<>>;

std::string errorText(int error) {
    return std::system_category().message(error);
}

// Quoted and escaped for a log line; bytes that are not UTF-8 show as U+FFFD.
std::string jsonQuoted(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The store accepts exactly the texts its JSON writer can write unchanged.
bool isUtf8(std::string_view text) {
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

struct FileText {
    bool missing = false;
    std::string text;
    std::string error;  // empty when read
};

FileText readFile(const std::filesystem::path& file) {
    FileText result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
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
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            result.text.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            result.error = "cannot be read (" + errorText(errno) + ")";
            break;
        }
    }
    ::close(fd);
    return result;
}

std::string describe(const Json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    return value.dump();
}

std::optional<std::int32_t> asInt32(const Json& value) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(kMax)) return static_cast<std::int32_t>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= kMin && number <= kMax) return static_cast<std::int32_t>(number);
    }
    return std::nullopt;
}

// Fills values from the document; returns what is wrong with it, if anything.
std::optional<std::string> parseStore(const std::string& text, Values& values) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& error) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string_view what = error.what();
        if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
        return "is not valid JSON (" + std::string(what) + ")";
    }
    if (!document.is_object()) return "holds " + describe(document) + ", not an object";
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            values.insert_or_assign(key, value.get<std::string>());
        } else if (const auto number = asInt32(value)) {
            values.insert_or_assign(key, *number);
        } else {
            return "has key " + jsonQuoted(key) + " holding " + describe(value) +
                   ", which is neither a 32-bit integer nor a string";
        }
    }
    return std::nullopt;
}

// Renames the file to "<file>.bad-N" with the first N not taken, so an
// earlier bad file is never replaced. Returns the new name or the error.
std::pair<std::filesystem::path, std::string> moveAside(const std::filesystem::path& file) {
    for (int number = 1;; ++number) {
        std::filesystem::path aside = file;
        aside += ".bad-" + std::to_string(number);
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0) continue;
        if (errno != ENOENT) return {{}, errorText(errno)};
        if (::rename(file.c_str(), aside.c_str()) != 0) return {{}, errorText(errno)};
        return {aside, {}};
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
    std::string temporary = file.string() + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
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
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        (void)::fsync(folderFd);
        ::close(folderFd);
    }
    return std::nullopt;
}

}  // namespace

JsonFileSettingsStore::JsonFileSettingsStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
    load();
}

void JsonFileSettingsStore::load() {
    const FileText read = readFile(file_);
    if (read.missing) return;
    std::optional<std::string> problem;
    if (!read.error.empty()) {
        problem = read.error;
    } else {
        problem = parseStore(read.text, values_);
    }
    if (!problem) return;

    values_.clear();
    std::string line = "settings: " + file_.string() + " " + *problem + "; starting from defaults";
    const auto [aside, error] = moveAside(file_);
    if (error.empty()) {
        line += ", the file is kept as " + aside.string();
    } else {
        saving_ = false;
        line += ", and changes will not be saved because the file could not be renamed aside (" + error + ")";
    }
    log_.write(line);
}

void JsonFileSettingsStore::save() {
    if (!saving_) return;
    Json document = Json::object();
    for (const auto& [key, value] : values_) {
        std::visit([&document, &key = key](const auto& stored) { document[key] = stored; }, value);
    }
    // Every text was checked on its way in, so nothing is replaced here.
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (const auto error = replaceFile(file_, text)) {
        log_.write("settings: could not save " + file_.string() + " (" + *error +
                   "); the change is kept until the program ends");
    }
}

bool JsonFileSettingsStore::acceptsText(std::string_view key, std::string_view text) const {
    if (isUtf8(key) && isUtf8(text)) return true;
    log_.write("settings: refused to store key " + jsonQuoted(key) + ": the key or its value is not valid UTF-8");
    return false;
}

void JsonFileSettingsStore::setInt(std::string_view key, std::int32_t value) {
    if (!acceptsText(key, {})) return;
    MemorySettingsStore::setInt(key, value);
    save();
}

void JsonFileSettingsStore::setString(std::string_view key, std::string_view value) {
    if (!acceptsText(key, value)) return;
    MemorySettingsStore::setString(key, value);
    save();
}

void JsonFileSettingsStore::deleteKey(std::string_view key) {
    if (!hasKey(key)) return;
    MemorySettingsStore::deleteKey(key);
    save();
}

}  // namespace engine
