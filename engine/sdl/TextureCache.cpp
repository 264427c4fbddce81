#include "engine/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/sdl/RasterCache.h"
#include "engine/sdl/TintCache.h"

namespace engine {

namespace {
// About two seconds at 60 frames per second: long enough that a panel
// shown again soon finds its pictures, short enough that the sizes a
// tween went through do not pile up.
constexpr std::uint64_t kUnusedFramesKept = 120;
// Pictures up to this many pixels are rasterised at each size they are
// drawn at, up to this many sizes each.
constexpr int kSmallArea = 160 * 160;
constexpr int kSizesPerPicture = 24;
// Fully opaque, but for the last row and column: a size rounded up to whole
// pixels leaves those partly covered, and copied solid they differ by a
// fraction of a pixel. Any pixel left fully clear makes it not opaque.
bool isOpaque(SDL_Surface* surface) {
    if (surface->format->Amask == 0) return true;
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    const Uint32 mask = surface->format->Amask;
    bool solid = true;
    for (int y = 0; y < surface->h && solid; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w && solid; ++x) {
            const Uint32 alpha = row[x] & mask;
            const bool edge = x == surface->w - 1 || y == surface->h - 1;
            solid = edge ? alpha != 0 : alpha == mask;
        }
    }
    SDL_UnlockSurface(surface);
    return solid;
}

bool hasSizedSvgRoot(const std::string& text) {
    const auto start = text.find("<svg");
    if (start == std::string::npos) return false;
    const auto end = text.find('>', start);
    if (end == std::string::npos) return false;
    const std::string_view root(text.data() + start, end - start);
    return root.find("width") != std::string_view::npos || root.find("viewBox") != std::string_view::npos;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path pictureFolder, Log& log, RasterCache* rasters)
    : renderer_(renderer), folder_(std::move(pictureFolder)), log_(log), rasters_(rasters) {}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.texture);
}

int TextureCache::roundedSize(float pixels) {
    // Half-octave steps: a texture is at most 41% larger than drawn, which
    // linear filtering shrinks without visible loss.
    int size = 16;
    for (int k = 1; static_cast<float>(size) < pixels && size < kMaxPixels; ++k) {
        size = static_cast<int>(std::ceil(16.0 * std::pow(2.0, k / 2.0)));
    }
    return std::min(size, kMaxPixels);
}

SDL_Texture* TextureCache::get(const std::string& name, float pixelWidth, float pixelHeight) {
    if (broken_.contains(name)) return nullptr;
    // Clamped as a float: a size past an int's range (or not a number) would
    // be undefined behaviour to convert.
    auto pixels = [](float size) {
        const float whole = std::ceil(size - 0.01f);
        return whole >= 1.0f ? static_cast<int>(std::min(whole, static_cast<float>(kMaxPixels))) : 1;
    };
    const Key exact{name, pixels(pixelWidth), pixels(pixelHeight)};
    const int width = std::get<1>(exact);
    const int height = std::get<2>(exact);
    auto [asked, fresh] = asked_.try_emplace(exact, frame_);
    const bool steady = !fresh && asked->second + 1 == frame_;
    asked->second = frame_;

    // The renderer copies a texture within two pixels of the drawn size pixel
    // for pixel, so one that close serves; else the smallest larger one.
    Entry* near = nullptr;
    Entry* larger = nullptr;
    int largerWidth = 0;
    int sizes = 0;
    for (auto it = textures_.lower_bound(Key{name, 0, 0}); it != textures_.end() && std::get<0>(it->first) == name;
         ++it) {
        ++sizes;
        const int w = std::get<1>(it->first);
        const int h = std::get<2>(it->first);
        if (w == width && h == height) {
            near = &it->second;
            break;
        }
        if (near == nullptr && std::abs(w - width) <= 2 && std::abs(h - height) <= 2) near = &it->second;
        if (w >= width && h >= height && (larger == nullptr || w < largerWidth)) {
            larger = &it->second;
            largerWidth = w;
        }
    }
    Entry* chosen = near;
    if (chosen == nullptr && (steady || sizes == 0 || (width * height <= kSmallArea && sizes < kSizesPerPicture))) {
        // Still, first seen (most pictures never change size, so a step size
        // first would only be rasterised again exactly on the next frame),
        // or small enough to rasterise at once (the bob of a sheep goes
        // through a few sizes, again and again).
        return make(exact);
    }
    if (chosen == nullptr) chosen = larger;
    if (chosen == nullptr) return make(Key{name, roundedSize(pixelWidth), roundedSize(pixelHeight)});
    chosen->lastUsed = frame_;
    return chosen->texture;
}

SDL_Texture* TextureCache::make(const Key& key) {
    if (auto found = textures_.find(key); found != textures_.end()) {
        found->second.lastUsed = frame_;
        return found->second.texture;
    }
    SDL_Texture* texture = rasterise(std::get<0>(key), std::get<1>(key), std::get<2>(key));
    if (texture != nullptr) textures_.emplace(key, Entry{texture, frame_});
    return texture;
}

void TextureCache::endFrame() {
    std::erase_if(asked_, [this](const auto& item) { return item.second < frame_; });
    ++frame_;
    std::erase_if(textures_, [this](const auto& item) {
        if (frame_ - item.second.lastUsed <= kUnusedFramesKept) return false;
        opaque_.erase(item.second.texture);
        SDL_DestroyTexture(item.second.texture);
        return true;
    });
}

SDL_Texture* TextureCache::rasterise(const std::string& name, int width, int height) {
    const std::filesystem::path file = folder_ / (name + ".svg");
    auto fail = [&](const std::string& why) -> SDL_Texture* {
        log_.write("picture " + file.string() + " " + why + ": drawn as a plain rectangle");
        broken_.insert(name);
        return nullptr;
    };
    const FileBytes read = readFile(file, kMaxPictureBytes);
    if (!read.ok()) return fail(read.problem);
    const std::string& text = read.bytes;
    // SDL_image reads an SVG picture as text that ends at the first NUL.
    if (text.find('\0') != std::string::npos) return fail("holds a NUL byte, which an SVG picture cannot");
    // SDL_image keeps a little memory for every picture it cannot size, so
    // what is no sized SVG picture never reaches it.
    if (!hasSizedSvgRoot(text)) return fail("is not an SVG picture with a width or a viewBox");
    const Pixels pixels = pixelsOf(text, width, height);
    if (pixels.surface == nullptr) {
        return fail(std::string("is not a picture SDL_image can read (") + SDL_GetError() + ")");
    }
    SDL_Texture* texture = TintCache::readableTexture(renderer_, pixels.surface);
    SDL_FreeSurface(pixels.surface);
    if (texture == nullptr) return fail(std::string("could not become a texture (") + SDL_GetError() + ")");
    ++(pixels.kept ? rastersRead_ : rasterisations_);
    if (pixels.opaque) opaque_.insert(texture);
    return texture;
}

TextureCache::Pixels TextureCache::pixelsOf(const std::string& text, int width, int height) {
    // Hashing the text is only worth it when there are rasters to look in.
    const RasterCache::Key key = rasters_ != nullptr ? RasterCache::keyOf(text, width, height) : RasterCache::Key{};
    if (rasters_ != nullptr) {
        const RasterCache::Raster kept = rasters_->load(key);
        if (kept.surface != nullptr) return {kept.surface, kept.opaque, true};
    }
    SDL_RWops* in = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (in == nullptr) return {};
    // The loader keeps the picture's proportions within the box it is given.
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, width, height);
    SDL_RWclose(in);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
        if (surface != nullptr) SDL_FreeSurface(surface);
        return {};
    }
    const bool solid = isOpaque(surface);
    if (rasters_ != nullptr) rasters_->store(key, surface, solid);
    return {surface, solid, false};
}

}  // namespace engine
