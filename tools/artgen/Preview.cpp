/*
 * Turns the pictures' SVG text into PNG files through SDL surfaces in memory, with no window or
 * renderer. One helper rasterises a picture at a given scale, and the three public writers build
 * on it: one lays the pictures out on a shared sheet, the other two save a single icon at several
 * sizes. Surfaces sit in owning pointers, so an early return frees them. A failure stops the
 * writer at once and comes back as false with a message in `error`; files written before it stay
 * on disk.
 */
#include "tools/artgen/Preview.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "tools/artgen/Flock.h"

namespace art {

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The stream reads the picture's own string without copying it, so the string must stay alive
// until the load is done. On failure the pointer is null and `error` names the picture; on success
// `error` is left alone.
SurfacePtr rasterise(const Picture& picture, double scale, std::string& error) {
    // Adding 0.5 before the cast rounds to the nearest pixel: 25 units at scale 0.5 give 12.5, so
    // 13. The minimum of 1 keeps a tiny picture from asking for an empty surface.
    const int w = std::max(1, static_cast<int>(picture.width * scale + 0.5));
    const int h = std::max(1, static_cast<int>(picture.height * scale + 0.5));
    SDL_RWops* rw = SDL_RWFromConstMem(picture.svg.data(), static_cast<int>(picture.svg.size()));
    SurfacePtr surface(rw != nullptr ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr, SDL_FreeSurface);
    // The SVG loader does not close the stream it is given, so it is closed here whether or not
    // the load worked.
    if (rw != nullptr) SDL_RWclose(rw);
    if (!surface) error = picture.name + ": " + IMG_GetError();
    return surface;
}

void checkerboard(SDL_Surface* sheet) {
    constexpr int kCell = 16;
    for (int y = 0; y < sheet->h; y += kCell) {
        for (int x = 0; x < sheet->w; x += kCell) {
            const bool dark = ((x / kCell) + (y / kCell)) % 2 == 0;
            // Cells at the right and bottom may reach past the sheet; SDL clips the fill.
            SDL_Rect cell{x, y, kCell, kCell};
            SDL_FillRect(sheet, &cell,
                         dark ? SDL_MapRGB(sheet->format, 150, 150, 150) : SDL_MapRGB(sheet->format, 200, 200, 200));
        }
    }
}

// Takes the centre and derives the top left corner from it, since the sheep's parts are placed by
// their centres.
bool blitCentred(SDL_Surface* picture, SDL_Surface* sheet, int cx, int cy) {
    SDL_Rect at{cx - picture->w / 2, cy - picture->h / 2, picture->w, picture->h};
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    return SDL_BlitSurface(picture, nullptr, sheet, &at) == 0;
}

}  // namespace

bool writeContactSheet(const std::vector<Picture>& pictures, const std::string& pngPath, std::string& error) {
    constexpr double kScale = 0.5;
    constexpr int kSheetWidth = 2400;
    constexpr int kGap = 12;
    std::vector<SurfacePtr> loaded;
    std::map<std::string, const Picture*> byName;
    for (const Picture& picture : pictures) {
        loaded.push_back(rasterise(picture, kScale, error));
        if (!loaded.back()) return false;
        // Points into the caller's vector, which stays unchanged during this call. If two pictures
        // share a name, the later one is found.
        byName[picture.name] = &picture;
    }
    // Shelf packing, tallest first: pictures left to right, a new row when
    // one is full.
    std::vector<std::size_t> order(loaded.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices and not surfaces, so that `loaded` and `places` keep the order of `pictures`.
    // The stable sort keeps equal heights in that order too.
    std::stable_sort(order.begin(), order.end(),
                     [&loaded](std::size_t a, std::size_t b) { return loaded[a]->h > loaded[b]->h; });
    std::vector<SDL_Rect> places(loaded.size());
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    for (std::size_t i : order) {
        const SurfacePtr& s = loaded[i];
        // The right margin counts as part of the width. With pictures 600 wide, x runs 12, 624,
        // 1236; the fourth would need 1848 + 600 + 12 = 2460, more than 2400, so it starts a new
        // row.
        if (x + s->w + kGap > kSheetWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places[i] = {x, y, s->w, s->h};
        x += s->w + kGap;
        rowHeight = std::max(rowHeight, s->h);
    }
    // The last row has not been added to y yet, so its height is added here.
    const int sheepTop = y + rowHeight + 3 * kGap;
    constexpr int kSheepCell = 200;
    const int height = sheepTop + 2 * kSheepCell + kGap;

    SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, kSheetWidth, height, 32, SDL_PIXELFORMAT_RGBA32),
                     SDL_FreeSurface);
    if (!sheet) {
        error = std::string("cannot make the sheet: ") + SDL_GetError();
        return false;
    }
    checkerboard(sheet.get());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        SDL_SetSurfaceBlendMode(loaded[i].get(), SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(loaded[i].get(), nullptr, sheet.get(), &places[i]);
    }

    // Each side and kind, standing and pushing, at full size on grass: legs,
    // then wool, then head, placed as the scene places them.
    SDL_Rect grass{0, sheepTop - kGap, kSheetWidth, 2 * kSheepCell + kGap};
    SDL_FillRect(sheet.get(), &grass, SDL_MapRGB(sheet->format, 0x7c, 0xc3, 0x5a));
    for (int side : {1, 2}) {
        const std::string p = "p" + std::to_string(side) + "_";
        for (int kind = 0; kind < kKinds; ++kind) {
            for (bool lowered : {false, true}) {
                const double size = kSheepSizes[static_cast<std::size_t>(kind)];
                // Side 1 walks up the sheet and side 2 down it, so the head's offset changes sign
                // with the side.
                const double ahead = side == 1 ? -1.0 : 1.0;  // sheet rows run down
                // A kind takes two neighbouring cells, standing then pushing. Kind 1 pushing is
                // column 3: 100 + 200 * 3 + 12 = 712.
                const int cx = kSheepCell / 2 + kSheepCell * (kind * 2 + (lowered ? 1 : 0)) + kGap;
                const int cy = sheepTop + kSheepCell / 2 + kSheepCell * (side - 1);
                const std::string headName = p + (lowered ? "down" : "head") + std::to_string(kind);
                struct Part {
                    std::string name;
                    double w;
                    double h;
                    double dy;
                };
                // Sizes and offsets are shares of the sheep's size, listed in paint order. At size
                // 100 the head is 60 x 60 and sits 30 ahead of the centre, and the legs sit 30
                // behind it.
                const std::array<Part, 3> parts{{{p + "leg", 0.8, 0.3, -ahead * 0.3},
                                                 {p + "body", 1.0, 0.7, 0.0},
                                                 {headName, 0.6, 0.6, ahead * 0.3}}};
                for (const Part& part : parts) {
                    const auto found = byName.find(part.name);
                    if (found == byName.end()) {
                        error = "no picture " + part.name;
                        return false;
                    }
                    // A copy with a new layout size lets the SVG be rasterised afresh at full
                    // size, instead of enlarging the half-size surface.
                    Picture sized = *found->second;
                    sized.width = part.w * size;
                    sized.height = part.h * size;
                    SurfacePtr s = rasterise(sized, 1.0, error);
                    if (!s) return false;
                    blitCentred(s.get(), sheet.get(), cx, cy + static_cast<int>(part.dy * size));
                }
            }
        }
    }
    if (IMG_SavePNG(sheet.get(), pngPath.c_str()) != 0) {
        error = "cannot write " + pngPath + ": " + IMG_GetError();
        return false;
    }
    return true;
}

// The scale comes from the width alone, so the picture must be square for the files to be N x N.
bool writeIcons(const Picture& icon, const std::string& folder, std::string& error) {
    for (const int size : kIconSizes) {
        const SurfacePtr surface = rasterise(icon, static_cast<double>(size) / icon.width, error);
        if (!surface) return false;
        const std::string path = folder + "/" + icon.name + "-" + std::to_string(size) + ".png";
        if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
            error = "cannot write " + path + ": " + IMG_GetError();
            return false;
        }
    }
    return true;
}

bool writeIconSizes(const Picture& icon, const std::string& folder, const std::string& name, std::string& error) {
    // The sizes desktops ask the icon theme for, besides the scalable one.
    constexpr std::array<int, 7> kSizes{16, 24, 32, 48, 64, 128, 256};
    // The folder calls below report through `ec` instead of throwing, which keeps failures on the
    // false-and-message path.
    const std::filesystem::path root(folder);
    std::error_code ec;
    std::filesystem::create_directories(root / "scalable" / "apps", ec);
    std::ofstream svg(root / "scalable" / "apps" / (name + ".svg"), std::ios::binary | std::ios::trunc);
    svg << icon.svg;
    if (ec || !svg) {
        error = "cannot write the scalable icon under " + folder;
        return false;
    }
    for (const int size : kSizes) {
        const std::filesystem::path dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::filesystem::create_directories(dir, ec);
        const SurfacePtr surface = rasterise(icon, size / icon.width, error);
        if (!surface) return false;
        const std::string png = (dir / (name + ".png")).string();
        // When the folder could not be made, the test stops at `ec` and no save is tried.
        if (ec || IMG_SavePNG(surface.get(), png.c_str()) != 0) {
            error = "cannot write " + png + ": " + IMG_GetError();
            return false;
        }
    }
    return true;
}

}  // namespace art
