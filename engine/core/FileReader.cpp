#include "engine/core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace engine {

namespace {

constexpr std::size_t kKibibyte = 1024;
constexpr std::size_t kChunkBytes = 64 * kKibibyte;

std::string cannotRead(int error) {
    return "cannot be read (" + std::system_category().message(error) + ")";
}

std::string tooLarge(std::size_t limit) {
    return "is larger than " + sizeText(limit);
}

// Reads until the end or one byte past the limit, so an endless or growing
// file is caught without being read further. The problem, if any.
std::string readAtMost(int fd, std::size_t limit, std::string& bytes) {
    while (bytes.size() <= limit) {
        const std::size_t start = bytes.size();
        const std::size_t wanted = std::min(kChunkBytes, limit + 1 - start);
        bytes.resize(start + wanted);
        const ssize_t count = ::read(fd, bytes.data() + start, wanted);
        const int error = errno;
        bytes.resize(start + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        if (count == 0) return {};
        if (count < 0 && error != EINTR) return cannotRead(error);
    }
    return tooLarge(limit);
}

std::string problemOf(int fd, std::size_t limit, std::string& bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return cannotRead(errno);
    if (S_ISDIR(info.st_mode)) return "is a folder, not a regular file";
    if (!S_ISREG(info.st_mode)) return "is not a regular file";
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
    if (size > limit) return tooLarge(limit);
    // The size is only a hint: the file may grow meanwhile, and some (those
    // of /proc) claim none.
    bytes.reserve(static_cast<std::size_t>(size) + 1);
    return readAtMost(fd, limit, bytes);
}

}  // namespace

FileBytes readFile(const std::filesystem::path& file, std::size_t limit) {
    FileBytes result;
    result.file = file;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // fstat then refuses it. It changes nothing for a regular file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.missing = errno == ENOENT || errno == ENOTDIR;
        result.problem = result.missing ? "does not exist" : cannotRead(errno);
        return result;
    }
    result.problem = problemOf(fd, limit, result.bytes);
    ::close(fd);
    if (!result.ok()) result.bytes.clear();
    return result;
}

std::string sizeText(std::size_t bytes) {
    if (bytes >= kMebibyte && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MB";
    if (bytes >= kKibibyte && bytes % kKibibyte == 0) return std::to_string(bytes / kKibibyte) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace engine
