#include "engine/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// About two seconds at 60 frames per second: long enough that a panel
// shown again soon finds its pictures, short enough that the sizes a
// tween went through do not pile up.
constexpr std::uint64_t kUnusedFramesKept = 120;
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path pictureFolder, Log& log)
    : renderer_(renderer), folder_(std::move(pictureFolder)), log_(log) {}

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
    const auto key = std::make_tuple(name, roundedSize(pixelWidth), roundedSize(pixelHeight));
    auto found = textures_.find(key);
    if (found == textures_.end()) {
        SDL_Texture* texture = rasterise(name, std::get<1>(key), std::get<2>(key));
        if (texture == nullptr) return nullptr;
        found = textures_.emplace(key, Entry{texture, frame_}).first;
    }
    found->second.lastUsed = frame_;
    return found->second.texture;
}

void TextureCache::endFrame() {
    ++frame_;
    std::erase_if(textures_, [this](const auto& item) {
        if (frame_ - item.second.lastUsed <= kUnusedFramesKept) return false;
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
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return fail("is missing");
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (in == nullptr) return fail(std::string("cannot be read (") + SDL_GetError() + ")");
    // The loader keeps the picture's proportions within the box it is given.
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, width, height);
    SDL_RWclose(in);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
        if (surface != nullptr) SDL_FreeSurface(surface);
        return fail(std::string("is not a picture SDL_image can read (") + SDL_GetError() + ")");
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) return fail(std::string("could not become a texture (") + SDL_GetError() + ")");
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++rasterisations_;
    return texture;
}

}  // namespace engine
