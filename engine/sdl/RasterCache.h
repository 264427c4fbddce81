// Rasterised pictures kept on disk between starts, so that a second start
// copies its pictures from files instead of rasterising them again. One
// file per picture and pixel size, named by its key: a hash of the
// picture's text and of the rasteriser's version, and the size asked for.
// A file that is not exactly what its key promises (truncated, corrupt,
// another format's or another picture's) is never used; the picture is
// rasterised and its file written again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

class Log;

class RasterCache {
public:
    // What a raster is looked up by.
    struct Key {
        std::uint64_t content = 0;  // the picture's text and the rasteriser's version
        int width = 0;              // the size asked of the rasteriser, which keeps
        int height = 0;             // the picture's proportions within it
        bool operator==(const Key&) const = default;
    };
    // A raster read back: an ARGB8888 surface the caller frees.
    struct Raster {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
    };
    // Bumped whenever the file layout or the way pixels are made changes, so
    // files of an older build are never read as this one's.
    static constexpr std::uint32_t kFormatVersion = 1;

    // Files live in `folder`, made on the first store; an empty folder keeps
    // nothing. The log must outlive the cache.
    RasterCache(std::filesystem::path folder, Log& log);

    // $XDG_CACHE_HOME, else ~/.cache (empty when neither is set): the
    // user's cache folder, under which the game keeps a folder of its own.
    static std::filesystem::path userCacheFolder();

    static Key keyOf(std::string_view pictureText, int width, int height);
    // The file a key's raster is kept in.
    std::filesystem::path fileFor(const Key& key) const;

    // The raster for the key, or no surface when there is none that can be
    // trusted.
    Raster load(const Key& key) const;
    // Keeps the surface (any 32-bit format) for the key. A folder that
    // cannot be written is warned about once and then left alone; the
    // game goes on without the cache.
    void store(const Key& key, SDL_Surface* surface, bool opaque);

private:
    std::filesystem::path folder_;
    Log& log_;
    bool writable_ = true;
    void refuseWrites(const std::string& why);
};

}  // namespace engine
