// Draws a frame's draw list into an SDL window: the 1080 × 1920 canvas
// fitted to the window with dark bars, every item as triangles so any
// rotation and scale works, colour and opacity as vertex colours.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <SDL.h>

#include "engine/render/DrawList.h"
#include "engine/sdl/RasterCache.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/TextureCache.h"
#include "engine/sdl/TintCache.h"

namespace engine {

class Letterbox;
class Log;

class SdlRenderer {
public:
    // Pictures come from assetFolder/pictures, and their rasters are kept in
    // rasterFolder (none kept when it is empty); the installed game's fonts
    // from assetFolder/fonts (else the system's). The renderer must outlive
    // this object. Throws FontError when a font is missing.
    SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& assetFolder, Log& log,
                const std::filesystem::path& rasterFolder = {});
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the window and draws the list into it; the caller presents.
    // Nothing is drawn while the window has no area (minimised).
    void draw(const DrawList& list);
    // Writes what draw last drew (call it before presenting) as a PNG.
    // False, with the reason in the log, when it cannot.
    bool savePng(const std::filesystem::path& file);

    TextureCache& pictures() { return pictures_; }
    TextCache& labels() { return labels_; }
    // Triangles and rectangles sent to SDL by the last draw.
    std::size_t lastTriangles() const { return lastTriangles_; }
    std::size_t lastRectangles() const { return lastCopies_; }
    // How many of the last draw's first items came from the backdrop: the
    // longest run of first items unchanged since the frame before, kept
    // drawn in one texture the size of the window (software renderer only).
    std::size_t lastBackdropItems() const { return lastBackdropItems_; }

    static constexpr SDL_Color kBarColour{0x16, 0x1a, 0x14, 0xff};

private:
    // Fills the current target with the bars' colour.
    void clear();
    // Keeps what is drawn next out of the bars.
    void clipToCanvas(const Letterbox& box);
    void drawItems(const DrawList& list, std::size_t from, std::size_t to, const Letterbox& box);
    // The first of the items from `from` to `to` that no later opaque
    // picture covering all that is drawn to hides (the field under the home
    // screen's background is never rasterised for nothing).
    std::size_t firstSeen(const DrawList& list, std::size_t from, std::size_t to, const Letterbox& box);
    // Puts the backdrop for this list on screen, composing it again first
    // when its items changed; the number of items it holds (0: none).
    std::size_t drawBackdrop(const DrawList& list, const Letterbox& box, int width, int height);
    void dropBackdrop();
    void drawPicture(const DrawItem& item, const Letterbox& box);
    void drawLabel(const DrawItem& item, const Letterbox& box);
    // Appends the rectangle's part from (s0, t0) to (s1, t1), in 0..1 across
    // the item's box (t up), with the texture's matching part.
    void addQuad(const DrawItem& item, const Letterbox& box, SDL_Color colour, Vec2 from, Vec2 to, Vec2 uvFrom,
                 Vec2 uvTo);
    // Whether an item's box stands upright, is turned exactly half a turn,
    // or is turned some other way (drawn as two triangles).
    enum class Squareness { upright, halfTurned, turnedOtherwise };
    static Squareness squarenessOf(const DrawItem& item);
    // Draws the part of the current texture (or a plain rectangle) into a
    // window rectangle, turned half a turn if asked.
    void copyRect(SDL_Color colour, const SDL_FRect& target, Vec2 uvFrom, Vec2 uvTo, bool halfTurned);
    SDL_Vertex vertex(const DrawItem& item, const Letterbox& box, SDL_Color colour, Vec2 at, Vec2 uv) const;
    void use(SDL_Texture* texture);
    void flush();

    SDL_Renderer* renderer_;
    Log& log_;
    RasterCache rasters_;
    TextureCache pictures_;
    TextCache labels_;
    TintCache tints_;
    std::vector<SDL_Vertex> vertices_;
    SDL_Texture* batchTexture_ = nullptr;
    std::size_t lastTriangles_ = 0;
    std::size_t lastCopies_ = 0;
    std::size_t lastBackdropItems_ = 0;

    // The software renderer blends every pixel of every item on the CPU; a
    // backdrop spares it the items that stay still (the field and its
    // lanes under everything that moves).
    bool software_ = false;
    std::uint32_t windowFormat_ = 0;
    SDL_Texture* backdrop_ = nullptr;
    int backdropWidth_ = 0;
    int backdropHeight_ = 0;
    DrawList backdropItems_;
    DrawList previous_;
};

}  // namespace engine
