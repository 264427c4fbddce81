/*
 * Draws a list of items in list order, later ones over earlier ones. Rectangles square to the
 * window go out as direct copies; other shapes gather as triangles in vertices_, which hold one
 * texture at a time. use() therefore comes before an item's geometry, and flush() before the
 * texture, target or clip changes. With a software renderer, the leading items that did not change
 * since the last frame are kept in a backdrop texture, and draw() copies that and draws just the
 * rest over it. The caches end their frame after the last flush.
 */
#include "engine/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Letterbox.h"

namespace engine {

namespace {

// Out-of-range values are clamped before scaling, so 1.2 gives 255 instead of wrapping round in a
// byte; 0.5 gives 127.5, rounded to 128.
Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color toSdl(const Color& c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Light text gets the dark outline; dark text sits on light panels.
bool wantsOutline(const Color& c) {
    // The weights are the usual ones for brightness and add up to 1, so white scores 1. Pure green
    // at 0.7152 gets an outline, pure red at 0.2126 does not. Alpha plays no part.
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.6f;
}

// Where a ray from the centre of the unit square, turned `angle` radians
// clockwise from straight up, leaves the square.
Vec2 squareEdge(float angle) {
    // Sine for x and cosine for y make angle 0 point up and growing angles turn clockwise, with y
    // up. The longer component is then stretched to 0.5, half the square's side: at 45 degrees
    // both are 0.707, reach is 0.707 and the point is the corner (1, 1). Sine and cosine are never
    // both zero, so the division holds.
    const Vec2 direction(std::sin(angle), std::cos(angle));
    const float reach = 0.5f / std::max(std::fabs(direction.x), std::fabs(direction.y));
    return Vec2(0.5f) + direction * reach;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& assetFolder, Log& log,
                         const std::filesystem::path& rasterFolder)
    : renderer_(renderer),
      log_(log),
      rasters_(rasterFolder, log),
      pictures_(renderer, assetFolder / "pictures", log, rasterFolder.empty() ? nullptr : &rasters_),
      labels_(renderer, assetFolder / "fonts", log),
      tints_(renderer) {
    SDL_RendererInfo info{};
    // The backdrop needs a renderer that can draw into a texture. If the query fails, software_
    // stays false and items are drawn one by one.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    // The backdrop in the window's own format: blending into it gives the
    // same pixels as blending into the window, and copying it out is a
    // plain memory copy.
    SDL_Window* window = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface != nullptr) {
        windowFormat_ = surface->format->format;
    } else {
        // Also reached by a software renderer that draws to a bare surface and so has no window.
        software_ = false;
    }
}

// The SDL_Renderer must still exist here: destroying it frees its textures too, and the backdrop
// would then be freed twice.
SdlRenderer::~SdlRenderer() {
    dropBackdrop();
}

void SdlRenderer::draw(const DrawList& list) {
    lastTriangles_ = 0;
    lastCopies_ = 0;
    lastBackdropItems_ = 0;
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        clear();
        return;
    }
    const Letterbox box(width, height);
    // The result is how many leading items are already on screen. Zero means the window must be
    // cleared and the whole list drawn.
    lastBackdropItems_ = drawBackdrop(list, box, width, height);
    if (lastBackdropItems_ == 0) clear();
    clipToCanvas(box);
    drawItems(list, lastBackdropItems_, list.size(), box);
    SDL_RenderSetClipRect(renderer_, nullptr);
    tints_.endFrame();
    pictures_.endFrame();
    labels_.endFrame();
    // Saved after drawing, because drawBackdrop() compares the new list with the one from the
    // frame before.
    if (software_) previous_ = list;
}

// Fills the current target, window or backdrop, with the bar colour; the bars are what the canvas
// later leaves uncovered. It also takes the clip off, so clipToCanvas() has to follow it.
void SdlRenderer::clear() {
    SDL_SetRenderDrawColor(renderer_, kBarColour.r, kBarColour.g, kBarColour.b, kBarColour.a);
    // Plain rectangles have no texture and blend by the renderer's own mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::clipToCanvas(const Letterbox& box) {
    // Whatever reaches past the visible area stays out of the bars.
    const LayoutRect& shown = box.visibleRect();
    // Layout y runs up and window y runs down, so the top left corner in the window comes from the
    // smallest x and the largest y.
    const Vec2 origin = box.toWindow({shown.min.x, shown.max.y});
    const Vec2 far = box.toWindow({shown.max.x, shown.min.y});
    const SDL_Rect canvas{static_cast<int>(std::lround(origin.x)), static_cast<int>(std::lround(origin.y)),
                          static_cast<int>(std::lround(far.x - origin.x)),
                          static_cast<int>(std::lround(far.y - origin.y))};
    SDL_RenderSetClipRect(renderer_, &canvas);
}

void SdlRenderer::drawItems(const DrawList& list, std::size_t from, std::size_t to, const Letterbox& box) {
    for (std::size_t i = firstSeen(list, from, to, box); i < to; ++i) {
        const DrawItem& item = list[i];
        if (item.kind == DrawItem::Kind::Picture) {
            drawPicture(item, box);
        } else {
            drawLabel(item, box);
        }
    }
    // Waiting triangles must go out while the target and clip they were meant for are still set.
    flush();
    // A batch's texture may be dropped by the caches before the next draw.
    batchTexture_ = nullptr;
}

// Searches from the topmost item down for an opaque picture that covers the whole clip; what lies
// under it cannot be seen and is skipped. If item 6 of 10 covers it, drawing starts at 6. Without
// such a picture the range is drawn in full.
std::size_t SdlRenderer::firstSeen(const DrawList& list, std::size_t from, std::size_t to, const Letterbox& box) {
    SDL_Rect drawn{};
    SDL_RenderGetClipRect(renderer_, &drawn);
    // SDL gives an empty rectangle when no clip is set; the whole output then has to be covered.
    // If its size is unknown, nothing is skipped.
    if (SDL_RectEmpty(&drawn) && SDL_GetRendererOutputSize(renderer_, &drawn.w, &drawn.h) != 0) return from;
    const float scale = box.pixelsPerLayoutUnit();
    for (std::size_t i = to; i > from; --i) {
        const DrawItem& item = list[i - 1];
        // Only a still, untinted, whole picture is copied without blending.
        if (item.kind != DrawItem::Kind::Picture || item.sprite.empty() || item.color.r != 1.0f ||
            item.color.g != 1.0f || item.color.b != 1.0f || item.color.a != 1.0f || item.fillAmount < 1.0f ||
            squarenessOf(item) != Squareness::upright) {
            continue;
        }
        const auto& c = item.corners;
        const Vec2 one = box.toWindow(c[0]);
        // The corner opposite c[0], worked out from the two edges that meet there. The flip of y
        // can make either point the upper one, hence the min and max below.
        const Vec2 other = box.toWindow(c[1] + c[3] - c[0]);
        const bool covers = std::min(one.x, other.x) <= static_cast<float>(drawn.x) &&
                            std::min(one.y, other.y) <= static_cast<float>(drawn.y) &&
                            std::max(one.x, other.x) >= static_cast<float>(drawn.x + drawn.w) &&
                            std::max(one.y, other.y) >= static_cast<float>(drawn.y + drawn.h);
        if (!covers) continue;
        // Asked for at the size drawPicture() will use, and after the cheaper tests have passed.
        SDL_Texture* texture = pictures_.get(item.sprite, item.size.x * scale, item.size.y * scale);
        if (texture != nullptr && pictures_.opaque(texture)) return i - 1;
    }
    return from;
}

// Brings the backdrop up to date, copies it to the window and returns the number of items it
// holds. With A B C D last frame and A B X D now, two items are steady: A and B go into the
// backdrop, X and D are drawn over it.
std::size_t SdlRenderer::drawBackdrop(const DrawList& list, const Letterbox& box, int width, int height) {
    if (!software_) return 0;
    // A backdrop of another size would be stretched over the window.
    if (width != backdropWidth_ || height != backdropHeight_) dropBackdrop();
    // Items drawn the same way two frames running are taken to stay.
    const std::size_t steady = static_cast<std::size_t>(
        std::mismatch(list.begin(), list.end(), previous_.begin(), previous_.end()).first - list.begin());
    // The backdrop is good while its items still lead the list. The size is tested first because
    // std::equal reads that many items from the list without checking its end.
    const bool held = backdrop_ != nullptr && backdropItems_.size() <= list.size() &&
                      std::equal(backdropItems_.begin(), backdropItems_.end(), list.begin());
    // Redrawn when one of its items changed or when more have become steady: with 3 items held, 5
    // steady ones cause a redraw and 3 do not.
    if (!held || steady > backdropItems_.size()) {
        backdropItems_.clear();
        // So it is on the first frame, when there is no earlier list to match.
        if (steady == 0) return 0;
        if (backdrop_ == nullptr) {
            backdrop_ = SDL_CreateTexture(renderer_, windowFormat_, SDL_TEXTUREACCESS_TARGET, width, height);
            if (backdrop_ == nullptr) {
                // Drawn item by item, as without a backdrop.
                log_.write(std::string("no backdrop texture (") + SDL_GetError() + "): drawing every item");
                // Nothing sets this back to true, so the texture is not tried again and the
                // message is logged once.
                software_ = false;
                return 0;
            }
            SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
            backdropWidth_ = width;
            backdropHeight_ = height;
        }
        // The target comes first, since clearing and clipping act on the current one. drawItems()
        // flushes before it returns, so no triangle meant for the backdrop ends up in the window.
        SDL_SetRenderTarget(renderer_, backdrop_);
        clear();
        clipToCanvas(box);
        drawItems(list, 0, steady, box);
        SDL_SetRenderTarget(renderer_, nullptr);
        backdropItems_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(steady));
    }
    // It covers the whole window, bars and all, so nothing is cleared first.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, backdrop_, nullptr, nullptr);
    ++lastCopies_;
    return backdropItems_.size();
}

// May be called with nothing held. The zero size matches no drawable window.
void SdlRenderer::dropBackdrop() {
    if (backdrop_ != nullptr) SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
    backdropItems_.clear();
    backdropWidth_ = 0;
    backdropHeight_ = 0;
}

void SdlRenderer::drawPicture(const DrawItem& item, const Letterbox& box) {
    const float scale = box.pixelsPerLayoutUnit();
    // The size is in pixels, so the picture can be had at the size it is shown. An item without a
    // sprite gets a null texture and becomes a plain coloured rectangle.
    SDL_Texture* texture =
        item.sprite.empty() ? nullptr : pictures_.get(item.sprite, item.size.x * scale, item.size.y * scale);
    use(texture);
    const SDL_Color colour = toSdl(item.color);
    const float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
    switch (item.fillMethod) {
        case FillMethod::Horizontal:
            // The texture is cut at the same fraction as the box, so a partial fill uncovers the
            // picture from the left instead of squeezing it.
            addQuad(item, box, colour, {0, 0}, {fill, 1}, {0, 1}, {fill, 0});
            break;
        case FillMethod::Vertical:
            // Texture rows run down while the box's y runs up. A fill of 0.25 covers the bottom
            // quarter of the box with texture rows from 0.75 to 1.
            addQuad(item, box, colour, {0, 0}, {1, fill}, {0, 1}, {1, 1 - fill});
            break;
        case FillMethod::Radial: {
            // A full circle is the whole box, and as a quad it can take the faster rectangle path.
            if (fill >= 1.0f) {
                addQuad(item, box, colour, {0, 0}, {1, 1}, {0, 1}, {1, 0});
                break;
            }
            // A fan from the centre: from straight up, clockwise past each
            // corner the filled angle reaches, to the angle's own edge point.
            constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
            const float end = fill * kTau;
            // Room for the start, four corners and the end. A fill of 0.5 ends at 180 degrees,
            // past the corners at 45 and 135, so the rim has four points and the fan three
            // triangles.
            std::array<Vec2, 6> rim{};
            std::size_t count = 0;
            rim[count++] = squareEdge(0.0f);
            for (int corner = 0; corner < 4; ++corner) {
                const float angle = (0.125f + 0.25f * static_cast<float>(corner)) * kTau;
                // Strictly less, so an end that falls on a corner does not enter that corner
                // twice.
                if (angle < end) rim[count++] = squareEdge(angle);
            }
            rim[count++] = squareEdge(end);
            auto at = [&](Vec2 p) { return vertex(item, box, colour, p, {p.x, 1.0f - p.y}); };
            const SDL_Vertex centre = at(Vec2(0.5f));
            for (std::size_t i = 0; i + 1 < count; ++i) {
                vertices_.push_back(centre);
                vertices_.push_back(at(rim[i]));
                vertices_.push_back(at(rim[i + 1]));
            }
            break;
        }
    }
}

void SdlRenderer::drawLabel(const DrawItem& item, const Letterbox& box) {
    const float scale = box.pixelsPerLayoutUnit();
    const auto pixelSize = static_cast<int>(std::lround(item.fontSize * scale));
    // Text that rounds to no pixels cannot be seen and is not asked of the cache.
    if (pixelSize <= 0) return;
    const TextCache::Rendered label = labels_.get(item.text, pixelSize, item.bold, wantsOutline(item.color));
    if (label.texture == nullptr) return;
    use(label.texture);
    // Laid out in the box's own layout units, so a turned box turns its text.
    Vec2 extent = Vec2(static_cast<float>(label.width), static_cast<float>(label.height)) / scale;
    // Text too wide for its box shrinks in both directions and keeps its proportions: 200 by 20 in
    // a box 100 wide becomes 100 by 10.
    if (extent.x > item.size.x) extent *= item.size.x / extent.x;
    float left = 0.0f;
    if (item.alignment == TextAlignment::Center) left = (item.size.x - extent.x) * 0.5f;
    if (item.alignment == TextAlignment::Right) left = item.size.x - extent.x;
    // Text taller than the box makes this negative and sticks out equally above and below.
    const float bottom = (item.size.y - extent.y) * 0.5f;
    // vertex() takes fractions of the box: text 100 wide centred in a box of 200 runs from 0.25 to
    // 0.75.
    const Vec2 from = Vec2(left, bottom) / item.size;
    const Vec2 to = Vec2(left + extent.x, bottom + extent.y) / item.size;
    addQuad(item, box, toSdl(item.color), from, to, {0, 1}, {1, 0});
}

SDL_Vertex SdlRenderer::vertex(const DrawItem& item, const Letterbox& box, SDL_Color colour, Vec2 at, Vec2 uv) const {
    const auto& c = item.corners;
    // Starts at corner 0 and goes along the edges to corners 1 and 3, so turned and slanted boxes
    // work alike. Corner 2 is not read; it is taken to complete the parallelogram.
    const Vec2 canvasPoint = c[0] + (c[1] - c[0]) * at.x + (c[3] - c[0]) * at.y;
    const Vec2 window = box.toWindow(canvasPoint);
    return SDL_Vertex{SDL_FPoint{window.x, window.y}, colour, SDL_FPoint{uv.x, uv.y}};
}

void SdlRenderer::addQuad(const DrawItem& item, const Letterbox& box, SDL_Color colour, Vec2 from, Vec2 to, Vec2 uvFrom,
                          Vec2 uvTo) {
    // An empty fill ends here, before copyRect() could widen it to one texel.
    if (to.x <= from.x || to.y <= from.y) return;
    const SDL_Vertex a = vertex(item, box, colour, from, uvFrom);
    const SDL_Vertex b = vertex(item, box, colour, {to.x, from.y}, {uvTo.x, uvFrom.y});
    const SDL_Vertex c = vertex(item, box, colour, to, uvTo);
    const SDL_Vertex d = vertex(item, box, colour, {from.x, to.y}, {uvFrom.x, uvTo.y});
    const Squareness square = squarenessOf(item);
    if (square != Squareness::turnedOtherwise) {
        // Corners a and c are opposite, but the flip of y or a half turn decides which is left or
        // top.
        const float left = std::min(a.position.x, c.position.x);
        const float top = std::min(a.position.y, c.position.y);
        const SDL_FRect target{left, top, std::fabs(c.position.x - a.position.x),
                               std::fabs(c.position.y - a.position.y)};
        copyRect(colour, target, uvFrom, uvTo, square == Squareness::halfTurned);
        return;
    }
    // Two triangles that share the diagonal from a to c.
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

SdlRenderer::Squareness SdlRenderer::squarenessOf(const DrawItem& item) {
    constexpr float kSlack = 1e-3f;
    const auto& c = item.corners;
    // Both edges must run along the axes, within the slack for rounding. A quarter turn fails
    // this, and a box mirrored in one direction fails both tests below; each is drawn as
    // triangles.
    if (std::fabs(c[1].y - c[0].y) >= kSlack || std::fabs(c[3].x - c[0].x) >= kSlack)
        return Squareness::turnedOtherwise;
    if (c[1].x > c[0].x && c[3].y > c[0].y) return Squareness::upright;
    if (c[1].x < c[0].x && c[3].y < c[0].y) return Squareness::halfTurned;
    return Squareness::turnedOtherwise;
}

void SdlRenderer::copyRect(SDL_Color colour, const SDL_FRect& target, Vec2 uvFrom, Vec2 uvTo, bool halfTurned) {
    // Unturned rectangles take SDL's rectangle paths, which the software
    // renderer fills many times faster than triangles. A half turn is a
    // copy flipped both ways: exact, where two triangles would leave a seam
    // along their shared edge.
    flush();
    ++lastCopies_;
    // Opaque copies skip blending, which the software renderer does pixel
    // by pixel; SDL takes the mode with each command as it is queued.
    if (batchTexture_ == nullptr) {
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
        if (colour.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(renderer_, &target);
        // Put back at once, because untextured triangles in flush() blend by this same renderer
        // mode.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_Texture* texture = batchTexture_;
    // Asked before tinting, while the texture is still the one pictures_ handed out.
    const bool solid = colour.a == 255 && pictures_.opaque(texture);
    if (colour.r != 255 || colour.g != 255 || colour.b != 255 || colour.a != 255) {
        if (SDL_Texture* tinted = tints_.get(texture, colour)) {
            texture = tinted;
            // The tinted copy already carries the colour, and white keeps it from being applied
            // twice. Without a copy, the colour is applied by the modulation below.
            colour = {255, 255, 255, 255};
        }
    }
    if (solid) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // Texture y runs down, so uvTo.y is the top edge. For a texture 100 high and rows from 0.75 to
    // 1, the source starts at row 75 and is 25 high. A part under half a texel would round to
    // nothing, hence the minimum of 1.
    const SDL_Rect source{static_cast<int>(std::lround(uvFrom.x * w)), static_cast<int>(std::lround(uvTo.y * h)),
                          std::max(1, static_cast<int>(std::lround((uvTo.x - uvFrom.x) * w))),
                          std::max(1, static_cast<int>(std::lround((uvFrom.y - uvTo.y) * h)))};
    // Set for every copy, since a shared texture keeps the values of its last one.
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    // A texture made for this size is copied pixel for pixel: a scaled copy
    // costs the software renderer several times more.
    const auto flip =
        halfTurned ? static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL) : SDL_FLIP_NONE;
    if (std::fabs(target.w - static_cast<float>(source.w)) <= 2.0f &&
        std::fabs(target.h - static_cast<float>(source.h)) <= 2.0f) {
        // Centres the source's own size in the target. A target at x 10 and 101.5 wide with a
        // source 100 wide starts at 10.75, rounded to 11, and stays 100 wide.
        const SDL_Rect exact{static_cast<int>(std::lround(target.x + (target.w - static_cast<float>(source.w)) * 0.5f)),
                             static_cast<int>(std::lround(target.y + (target.h - static_cast<float>(source.h)) * 0.5f)),
                             source.w, source.h};
        if (halfTurned) {
            SDL_RenderCopyEx(renderer_, texture, &source, &exact, 0.0, nullptr, flip);
        } else {
            SDL_RenderCopy(renderer_, texture, &source, &exact);
        }
    } else if (halfTurned) {
        SDL_RenderCopyExF(renderer_, texture, &source, &target, 0.0, nullptr, flip);
    } else {
        SDL_RenderCopyF(renderer_, texture, &source, &target);
    }
    // The same texture may next be drawn with partial alpha or as triangles, which need blending.
    if (solid) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::use(SDL_Texture* texture) {
    // Items that share a texture (plain rectangles, repeated pictures) go
    // to SDL in one call; another texture ends the batch.
    if (texture != batchTexture_) flush();
    batchTexture_ = texture;
}

void SdlRenderer::flush() {
    // An empty batch costs no call to SDL, so callers may flush freely.
    if (vertices_.empty()) return;
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    lastTriangles_ += vertices_.size() / 3;
    vertices_.clear();
}

// Reads what the renderer holds now, so call it after draw() and before the frame is presented;
// afterwards SDL no longer promises the contents.
bool SdlRenderer::savePng(const std::filesystem::path& file) {
    auto fail = [&](const std::string& why) {
        log_.write("could not save the screenshot " + file.string() + ": " + why);
        return false;
    };
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return fail(SDL_GetError());
    if (width <= 0 || height <= 0) return fail("the window has no area");
    // This format has no alpha, so the saved picture is opaque. Reading in the same format lets
    // the pixels go straight into the surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) return fail(SDL_GetError());
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, surface->pixels, surface->pitch) == 0;
    if (!ok) {
        // Copied first, because freeing the surface could change SDL's error text.
        const std::string why = SDL_GetError();
        SDL_FreeSurface(surface);
        return fail(why);
    }
    ok = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok ? true : fail(IMG_GetError());
}

}  // namespace engine
