/*
 * Keeps rasterised pictures on disk as raw 32-bit pixels behind a fixed header, so that a later
 * start can read them back. keyOf derives a key from the picture's text and size, and load and
 * store both find the file through fileFor. load gives an empty result when the file is absent or
 * fails a check, so a damaged file counts as a miss. The first failure to write turns storing off,
 * while loading goes on.
 */
#include "engine/sdl/RasterCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::array<char, 8> kMagic{'K', 'V', 'R', 'A', 'S', 'T', 'E', 'R'};
// Bounds what a header can ask for: 16384 x 16384 x 4 bytes is 1 GiB, which also fits a 32-bit
// size.
constexpr int kMaxSide = 16384;

// The file's first bytes, in the host's byte order: a file from a machine
// of the other order fails the version check.
struct Header {
    std::array<char, 8> magic{};
    std::uint32_t version = 0;
    // The size asked for in the key, kept apart from the surface's own width and height below, as
    // the two may differ.
    std::uint32_t keyWidth = 0;
    std::uint32_t keyHeight = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t opaque = 0;
    std::uint64_t content = 0;
    std::uint64_t checksum = 0;  // of the fields above and the pixels
};
// 8 + 6 x 4 + 2 x 8 = 48, so there is no padding, whose undefined bytes would otherwise reach the
// file and the checksum.
static_assert(sizeof(Header) == 48, "the header is written as it lies in memory");

// FNV-1a: the picture texts are short.
std::uint64_t hashBytes(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
    for (const char c : bytes) {
        // Where char is signed, a byte above 127 would be sign-extended and change the upper bits
        // too; the cast gives the same hash everywhere.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// A word at a time: the pixels run to megabytes, read on every start.
std::uint64_t hashWords(const void* data, std::size_t size, std::uint64_t hash) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t at = 0;
    // Twenty bytes make two words and four single bytes. memcpy is used because the data need not
    // be aligned for a 64-bit read.
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
        // Multiplying carries a change only towards higher bits; the shift brings it back down.
        hash ^= hash >> 29;
    }
    for (; at < size; ++at) hash = (hash ^ bytes[at]) * 0x100000001b3ull;
    return hash;
}

// The header is a copy, so clearing its checksum leaves the caller's alone. store and load thus
// hash the same bytes, with the header's hash as the seed for the pixels.
std::uint64_t checksumOf(Header header, const void* pixels, std::size_t size) {
    header.checksum = 0;
    return hashWords(pixels, size, hashWords(&header, sizeof header, 0x2545f4914f6cdd1dull));
}

std::string hex(std::uint64_t value) {
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(value));
    return text.data();
}

bool sensible(std::uint32_t side) {
    return side >= 1 && side <= static_cast<std::uint32_t>(kMaxSide);
}

}  // namespace

RasterCache::RasterCache(std::filesystem::path folder, Log& log) : folder_(std::move(folder)), log_(log) {
    // An empty folder means no cache at all: load and store then return at once.
    writable_ = !folder_.empty();
}

std::filesystem::path RasterCache::userCacheFolder() {
    // A relative XDG_CACHE_HOME is invalid by the XDG rules and ignored.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome != nullptr && std::filesystem::path(cacheHome).is_absolute()) return cacheHome;
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".cache";
    return {};
}

RasterCache::Key RasterCache::keyOf(std::string_view pictureText, int width, int height) {
    // Another SDL_image may rasterise the same text to other pixels.
    const SDL_version* image = IMG_Linked_Version();
    const std::string rasteriser = "SDL_image " + std::to_string(image->major) + "." + std::to_string(image->minor) +
                                   "." + std::to_string(image->patch) + " format " + std::to_string(kFormatVersion);
    // The rasteriser's hash seeds the text's, so another library or format version leads to
    // another file name and older files are simply not found.
    return Key{hashBytes(pictureText, hashBytes(rasteriser)), width, height};
}

std::filesystem::path RasterCache::fileFor(const Key& key) const {
    return folder_ / (hex(key.content) + "-" + std::to_string(key.width) + "x" + std::to_string(key.height) + ".v" +
                      std::to_string(kFormatVersion) + ".raster");
}

RasterCache::Raster RasterCache::load(const Key& key) const {
    if (folder_.empty()) return {};
    std::ifstream in(fileFor(key), std::ios::binary);
    Header header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return {};
    // The sides are checked before they are used to size the surface.
    const bool matches = header.magic == kMagic && header.version == kFormatVersion &&
                         header.keyWidth == static_cast<std::uint32_t>(key.width) &&
                         header.keyHeight == static_cast<std::uint32_t>(key.height) && header.content == key.content &&
                         sensible(header.width) && sensible(header.height) && header.opaque <= 1;
    if (!matches) return {};
    std::error_code error;
    const std::size_t pixelBytes = static_cast<std::size_t>(header.width) * header.height * 4;
    // The exact length is required before allocating, so a file cut short or with bytes added is
    // refused cheaply.
    if (std::filesystem::file_size(fileFor(key), error) != sizeof header + pixelBytes || error) return {};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(header.width), static_cast<int>(header.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(header.width) * 4;
    auto* pixels = static_cast<char*>(surface->pixels);
    bool read = true;
    // Rows are placed by pitch, but the checksum runs straight through the pixels, so the pitch is
    // compared before it is computed.
    for (int y = 0; y < surface->h && read; ++y) {
        read = static_cast<bool>(
            in.read(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch, static_cast<std::streamsize>(rowBytes)));
    }
    // Rows are packed: a 32-bit surface's pitch is its width in bytes.
    if (!read || static_cast<std::size_t>(surface->pitch) != rowBytes ||
        checksumOf(header, surface->pixels, pixelBytes) != header.checksum) {
        SDL_FreeSurface(surface);
        return {};
    }
    return {surface, header.opaque == 1};
}

void RasterCache::store(const Key& key, SDL_Surface* surface, bool opaque) {
    if (!writable_ || surface == nullptr) return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) return refuseWrites("cannot be made: " + error.message());
    // A copy in the format load() creates; the caller's surface stays as it was. If the conversion
    // fails, only this picture is skipped and storing stays on.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> ordered(
        SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
    if (ordered == nullptr || static_cast<std::size_t>(ordered->pitch) != static_cast<std::size_t>(ordered->w) * 4) {
        return;
    }
    Header header;
    header.magic = kMagic;
    header.version = kFormatVersion;
    header.keyWidth = static_cast<std::uint32_t>(key.width);
    header.keyHeight = static_cast<std::uint32_t>(key.height);
    header.width = static_cast<std::uint32_t>(ordered->w);
    header.height = static_cast<std::uint32_t>(ordered->h);
    header.opaque = opaque ? 1 : 0;
    header.content = key.content;
    const std::size_t pixelBytes = static_cast<std::size_t>(ordered->pitch) * static_cast<std::size_t>(ordered->h);
    header.checksum = checksumOf(header, ordered->pixels, pixelBytes);
    // Written aside and renamed into place, so a start running beside this
    // one never reads half a file.
    const std::filesystem::path file = fileFor(key);
    std::filesystem::path part = file;
    // The clock value keeps two starts that store the same picture from writing to one partial
    // file.
    part += ".part" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(static_cast<const char*>(ordered->pixels), static_cast<std::streamsize>(pixelBytes));
        // A failed write leaves the stream in a failed state, so this one test covers both writes
        // and the flush.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(part, error);
            return refuseWrites("cannot be written");
        }
    }
    std::filesystem::rename(part, file, error);
    if (error) {
        std::filesystem::remove(part, error);
        refuseWrites("cannot be written");
    }
}

// store() tests `writable_` first, so after one failure it neither tries again nor repeats this
// message for each picture.
void RasterCache::refuseWrites(const std::string& why) {
    writable_ = false;
    log_.write("the picture cache " + folder_.string() + " " + why +
               ": pictures are rasterised at every start until it can be");
}

}  // namespace engine
