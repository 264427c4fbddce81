// Pictures and labels with their tint multiplied into the pixels. The
// software renderer blends a tinted or faded copy pixel by pixel at about a
// third of the speed of a plain blended one; a copy made once while the
// tint stays (a grey waiting sheep), or made again in place when it changes
// every frame (a fade), is still cheaper than the tinted blend.
#pragma once

#include <unordered_map>

#include <SDL.h>

namespace engine {

class TintCache {
public:
    // The renderer must outlive the cache.
    explicit TintCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TintCache();
    TintCache(const TintCache&) = delete;
    TintCache& operator=(const TintCache&) = delete;

    // The texture with every channel multiplied by the colour's (alpha
    // too), to be drawn untinted; nullptr when the texture's pixels cannot
    // be read (see readableTexture). Valid until the next endFrame.
    SDL_Texture* get(SDL_Texture* source, SDL_Color colour);
    // Drops the copies this frame did not use: a picture's texture lives
    // longer than that, so no copy outlives its picture.
    void endFrame();

    // A texture of the surface's pixels, blended and linearly filtered; for
    // the software renderer one whose pixels get can read back.
    static SDL_Texture* readableTexture(SDL_Renderer* renderer, SDL_Surface* surface);

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        Uint32 colour = 0;
        bool used = false;
    };
    bool tint(SDL_Texture* source, SDL_Texture* target, SDL_Color colour);

    SDL_Renderer* renderer_;
    std::unordered_map<SDL_Texture*, Entry> copies_;
};

}  // namespace engine
