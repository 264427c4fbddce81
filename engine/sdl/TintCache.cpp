/*
 * Multiplies a colour into a copy of a texture's pixels, so that the copy can be drawn without a
 * tint. On the software renderer readableTexture makes streaming textures, which get needs because
 * tint locks both the source and the copy. get keeps one copy per source texture, remembers its
 * colour and refills it when another colour is asked for. A successful get marks its copy as used
 * and endFrame destroys the unmarked ones, so endFrame belongs after the frame's last draw.
 */
#include "engine/sdl/TintCache.h"

#include <array>

namespace engine {

namespace {

// Red ends in the top byte and alpha in the lowest: {255, 128, 0, 255} gives 0xFF8000FF. Each
// channel is widened first, as 255 << 24 would not fit a signed int.
Uint32 packed(SDL_Color c) {
    return (Uint32{c.r} << 24) | (Uint32{c.g} << 16) | (Uint32{c.b} << 8) | Uint32{c.a};
}

// A failed query counts as not software, which leads readableTexture to the plain static texture.
bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// value × factor / 255 for every value, rounded down as SDL's own tinted
// blend rounds.
std::array<Uint8, 256> scaled(Uint8 factor) {
    std::array<Uint8, 256> table{};
    // The product is at most 65025. Factor 255 keeps every value, and factor 128 turns 200 into
    // 25600 / 255 = 100.
    for (unsigned v = 0; v < 256; ++v) table[v] = static_cast<Uint8>(v * factor / 255u);
    return table;
}

}  // namespace

TintCache::~TintCache() {
    // Only the copies are owned here; the source textures that serve as keys are left alone.
    for (auto& [source, entry] : copies_) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* TintCache::readableTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = nullptr;
    // A streaming texture of the software renderer is the surface itself,
    // and locking it gives its pixels; a static one cannot be locked. Kept
    // in the channel order of the usual window (XRGB), whose blend SDL does
    // several times faster than one that swaps red and blue.
    if (isSoftware(renderer)) {
        SDL_Surface* ordered = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                                   ? surface
                                   : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (ordered != nullptr) {
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ordered->w,
                                        ordered->h);
            // A texture that could not be filled is dropped, so that the fallback below still gets
            // its turn.
            if (texture != nullptr && SDL_UpdateTexture(texture, nullptr, ordered->pixels, ordered->pitch) != 0) {
                SDL_DestroyTexture(texture);
                texture = nullptr;
            }
            // Only a converted surface is freed here; the caller's own stays with the caller.
            if (ordered != surface) SDL_FreeSurface(ordered);
        }
    }
    // Also reached when converting or streaming failed. The result can be drawn, but get returns
    // nullptr for it because it is static.
    if (texture == nullptr) texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

SDL_Texture* TintCache::get(SDL_Texture* source, SDL_Color colour) {
    auto found = copies_.find(source);
    if (found != copies_.end() && found->second.colour == packed(colour)) {
        found->second.used = true;
        return found->second.texture;
    }
    if (found == copies_.end()) {
        Uint32 format = 0;
        int access = 0;
        int width = 0;
        int height = 0;
        // tint works on four separate bytes per pixel, one of them alpha, so other formats are
        // turned away before a copy is made.
        if (SDL_QueryTexture(source, &format, &access, &width, &height) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
            SDL_BYTESPERPIXEL(format) != 4 || !SDL_ISPIXELFORMAT_ALPHA(format)) {
            return nullptr;
        }
        SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture == nullptr) return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_ScaleMode mode = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(source, &mode);
        SDL_SetTextureScaleMode(texture, mode);
        // The colour 0 only fills the field until tint has succeeded below; no lookup sees it
        // before then.
        found = copies_.emplace(source, Entry{texture, 0, false}).first;
    }
    // One copy per picture, made again in place when its tint changes.
    if (!tint(source, found->second.texture, colour)) {
        // The copy would hold the old tint, or no picture yet, so it goes. The next get starts
        // again with a new one.
        SDL_DestroyTexture(found->second.texture);
        copies_.erase(found);
        return nullptr;
    }
    found->second.colour = packed(colour);
    found->second.used = true;
    return found->second.texture;
}

// Expects both textures to have the same format and size, which get ensures. Each failure returns
// before a pixel is written and releases what was locked or allocated so far.
bool TintCache::tint(SDL_Texture* source, SDL_Texture* target, SDL_Color colour) {
    Uint32 format = 0;
    int width = 0;
    int height = 0;
    SDL_QueryTexture(source, &format, nullptr, &width, &height);
    SDL_PixelFormat* layout = SDL_AllocFormat(format);
    if (layout == nullptr) return false;
    void* from = nullptr;
    void* to = nullptr;
    int fromPitch = 0;
    int toPitch = 0;
    if (SDL_LockTexture(source, nullptr, &from, &fromPitch) != 0) {
        SDL_FreeFormat(layout);
        return false;
    }
    if (SDL_LockTexture(target, nullptr, &to, &toPitch) != 0) {
        SDL_UnlockTexture(source);
        SDL_FreeFormat(layout);
        return false;
    }
    // Each channel fills one byte of the pixel: one table per byte.
    auto byteOf = [](Uint8 shift) { return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : 3 - shift / 8; };
    std::array<std::array<Uint8, 256>, 4> byBytes{};
    // For ARGB8888 the shifts of red, green, blue and alpha are 16, 8, 0 and 24: bytes 2, 1, 0 and
    // 3 on a little-endian machine, 1, 2, 3 and 0 on a big-endian one.
    byBytes[byteOf(layout->Rshift)] = scaled(colour.r);
    byBytes[byteOf(layout->Gshift)] = scaled(colour.g);
    byBytes[byteOf(layout->Bshift)] = scaled(colour.b);
    byBytes[byteOf(layout->Ashift)] = scaled(colour.a);
    const auto& t0 = byBytes[0];
    const auto& t1 = byBytes[1];
    const auto& t2 = byBytes[2];
    const auto& t3 = byBytes[3];
    for (int y = 0; y < height; ++y) {
        // The two pitches may differ from each other and from 4 × width, so each row start is
        // worked out from its own.
        const auto* in = static_cast<const Uint8*>(from) + static_cast<std::ptrdiff_t>(y) * fromPitch;
        auto* out = static_cast<Uint8*>(to) + static_cast<std::ptrdiff_t>(y) * toPitch;
        for (int x = 0; x < 4 * width; x += 4) {
            out[x] = t0[in[x]];
            out[x + 1] = t1[in[x + 1]];
            out[x + 2] = t2[in[x + 2]];
            out[x + 3] = t3[in[x + 3]];
        }
    }
    SDL_UnlockTexture(target);
    SDL_UnlockTexture(source);
    SDL_FreeFormat(layout);
    return true;
}

void TintCache::endFrame() {
    for (auto it = copies_.begin(); it != copies_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            // The map goes by address: a copy kept after its source was destroyed could be handed
            // out for a new texture at the same address.
            SDL_DestroyTexture(it->second.texture);
            it = copies_.erase(it);
        }
    }
}

}  // namespace engine
