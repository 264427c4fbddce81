/*
 * Brings renderer output and image files to one pixel form, so that they can be compared number by
 * number. Both ways in end in the same conversion, which drops the row padding and the unused top
 * byte. An empty picture counts as a complete mismatch, so a file that failed to load cannot pass
 * as equal, even to another empty picture.
 */
#include "sdl/support/PictureCompare.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace sdl_test {

namespace {

// The caller keeps ownership of the surface it passes; just the converted copy is freed here.
Picture fromSurface(SDL_Surface* surface) {
    Picture picture;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
    if (rgb == nullptr) return picture;
    picture.width = rgb->w;
    picture.height = rgb->h;
    picture.pixels.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h));
    for (int y = 0; y < rgb->h; ++y) {
        // Rows lie pitch bytes apart, which can be more than four times the width, so the step is
        // made in bytes before the cast to pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * rgb->pitch);
        for (int x = 0; x < rgb->w; ++x) picture.pixels[static_cast<std::size_t>(y * rgb->w + x)] = row[x] & 0xffffff;
    }
    SDL_FreeSurface(rgb);
    return picture;
}

}  // namespace

Picture Picture::read(SDL_Renderer* renderer) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) return {};
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, surface->pixels, surface->pitch);
    Picture picture = fromSurface(surface);
    SDL_FreeSurface(surface);
    return picture;
}

Picture Picture::load(const std::filesystem::path& file) {
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (surface == nullptr) return {};
    Picture picture = fromSurface(surface);
    SDL_FreeSurface(surface);
    return picture;
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    // Shifts 0, 8 and 16 pick blue, green and red. For 0x102030 against 0x122820 the differences
    // are 16, 8 and 2, so the distance is 16.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xff);
        const int cb = static_cast<int>((b >> shift) & 0xff);
        largest = std::max(largest, std::abs(ca - cb));
    }
    return largest;
}

Difference compare(const Picture& actual, const Picture& expected, int tolerance) {
    Difference d;
    // The check for no pixels also keeps the division below from dividing by zero. closeShare
    // stays at 0.
    if (actual.width != expected.width || actual.height != expected.height || actual.pixels.empty()) {
        d.largest = 255;
        return d;
    }
    std::size_t close = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        const int distance = channelDistance(actual.pixels[i], expected.pixels[i]);
        d.largest = std::max(d.largest, distance);
        if (distance <= tolerance) ++close;
    }
    // With 97 of 100 pixels within the tolerance this is 0.97, which describe() prints as 97%.
    d.closeShare = static_cast<double>(close) / static_cast<double>(actual.pixels.size());
    return d;
}

std::string Difference::describe() const {
    std::ostringstream out;
    out << closeShare * 100.0 << "% of pixels within the tolerance, largest channel difference " << largest;
    return out.str();
}

}  // namespace sdl_test
