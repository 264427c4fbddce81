// The pictures of assets/pictures/<name>.svg as textures, each rasterised at
// about the pixel size it is drawn at and kept while it is in use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Log;
class RasterCache;

class TextureCache {
public:
    // The renderer (and the rasters, when given) must outlive the cache.
    // Rasters kept on disk are read before any picture is rasterised, and
    // every picture rasterised is kept there.
    TextureCache(SDL_Renderer* renderer, std::filesystem::path pictureFolder, Log& log, RasterCache* rasters = nullptr);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture for a rectangle of this many pixels, or nullptr when the
    // file is missing or broken (warned about once, then never read again).
    // A picture's first size, and a size asked for two frames running, is
    // rasterised exactly, so that it is drawn pixel for pixel; a size that
    // changes every frame (a tween of scale) gets the nearest larger texture
    // there is, or one rasterised at a step size, so a tween rasterises a
    // handful of times, not every frame. Valid until the next endFrame.
    SDL_Texture* get(const std::string& name, float pixelWidth, float pixelHeight);
    // Whether every pixel of a texture get returned is fully opaque (such a
    // picture can be copied without blending).
    bool opaque(SDL_Texture* texture) const { return opaque_.contains(texture); }
    // Drops the textures no frame has used for a while.
    void endFrame();

    // The step sizes: the smallest of 16 × 2^(k/2) pixels that is at least
    // `pixels`, up to kMaxPixels.
    static int roundedSize(float pixels);
    static constexpr int kMaxPixels = 4096;
    // Rasterisations made so far, and textures read from kept rasters
    // instead, for tests and measurements.
    std::uint64_t rasterisations() const { return rasterisations_; }
    std::uint64_t rastersRead() const { return rastersRead_; }
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    SDL_Texture* rasterise(const std::string& name, int width, int height);
    // The picture's pixels at that size, from the kept rasters or the
    // rasteriser; no surface after a warning.
    struct Pixels {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
        bool kept = false;
    };
    Pixels pixelsOf(const std::string& text, int width, int height);

    SDL_Renderer* renderer_;
    std::filesystem::path folder_;
    Log& log_;
    RasterCache* rasters_;
    using Key = std::tuple<std::string, int, int>;
    SDL_Texture* make(const Key& key);

    std::map<Key, Entry> textures_;
    // Exact sizes asked for, with the frame they were last asked for in.
    std::map<Key, std::uint64_t> asked_;
    std::set<std::string> broken_;
    std::set<SDL_Texture*> opaque_;
    std::uint64_t frame_ = 0;
    std::uint64_t rasterisations_ = 0;
    std::uint64_t rastersRead_ = 0;
};

}  // namespace engine
