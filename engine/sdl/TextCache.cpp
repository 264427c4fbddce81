#include "engine/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/sdl/TintCache.h"

namespace engine {

namespace {

constexpr std::uint64_t kUnusedFramesKept = 120;
// Counters change every few frames; a label is cheap to render again.
constexpr int kMaxPixelSize = 512;
constexpr SDL_Color kOutline{0x2b, 0x2b, 0x2b, 0xd0};

std::vector<std::filesystem::path> fontFolders() {
    std::vector<std::filesystem::path> folders;
    if (const char* dir = std::getenv("KELVORA_FONT_DIR"); dir != nullptr && *dir != '\0') {
        folders.emplace_back(dir);
        return folders;
    }
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                            "/usr/local/share/fonts", "/usr/share/fonts/truetype"}) {
        folders.emplace_back(dir);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        folders.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    return folders;
}

// The font's bytes go to `bytes`, which must outlive the font: SDL_ttf reads
// the face from them as it renders.
TTF_Font* openFont(const std::string& fileName, std::string& bytes) {
    FileBytes read = readFile(TextCache::findFont(fileName), kMaxFontBytes);
    const std::string reinstall = "; reinstall Debian's fonts-dejavu-core";
    if (!read.ok()) throw FontError("the font " + read.message() + reinstall);
    if (read.bytes.empty()) throw FontError("the font " + read.file.string() + " is empty" + reinstall);
    bytes = std::move(read.bytes);
    // The size is set per label; this one only opens the face.
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 32);
    if (font == nullptr) {
        throw FontError("the font " + read.file.string() + " is not a font SDL_ttf can read (" + TTF_GetError() + ")" +
                        reinstall);
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

}  // namespace

std::filesystem::path TextCache::findFont(const std::string& fileName) {
    std::string searched;
    std::error_code error;
    for (const auto& folder : fontFolders()) {
        const auto file = folder / fileName;
        // Whatever is there is the font: the reader says what is wrong with
        // one that is not a regular file.
        if (std::filesystem::exists(file, error)) return file;
        searched += (searched.empty() ? "" : ", ") + folder.string();
    }
    throw FontError("the font " + fileName + " is not in " + searched +
                    ": install Debian's fonts-dejavu-core, or set KELVORA_FONT_DIR to a folder that has it");
}

TextCache::TextCache(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {
    if (TTF_Init() != 0) throw FontError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    try {
        regular_ = openFont("DejaVuSans.ttf", regularBytes_);
        bold_ = openFont("DejaVuSans-Bold.ttf", boldBytes_);
    } catch (...) {
        if (regular_ != nullptr) TTF_CloseFont(regular_);
        TTF_Quit();
        throw;
    }
}

TextCache::~TextCache() {
    for (auto& [key, entry] : labels_) SDL_DestroyTexture(entry.rendered.texture);
    TTF_CloseFont(regular_);
    TTF_CloseFont(bold_);
    TTF_Quit();
}

TextCache::Rendered TextCache::get(const std::string& text, int pixelSize, bool bold, bool outlined) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const auto key = std::make_tuple(text, pixelSize, bold, outlined);
    auto found = labels_.find(key);
    if (found == labels_.end()) found = labels_.emplace(key, Entry{render(text, pixelSize, bold, outlined), 0}).first;
    found->second.lastUsed = frame_;
    return found->second.rendered;
}

void TextCache::endFrame() {
    ++frame_;
    std::erase_if(labels_, [this](const auto& item) {
        if (frame_ - item.second.lastUsed <= kUnusedFramesKept) return false;
        SDL_DestroyTexture(item.second.rendered.texture);
        return true;
    });
}

TextCache::Rendered TextCache::render(const std::string& text, int pixelSize, bool bold, bool outlined) {
    TTF_Font* font = bold ? bold_ : regular_;
    TTF_SetFontOutline(font, 0);
    if (TTF_SetFontSize(font, pixelSize) != 0) return {};
    SDL_Surface* fill = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (fill == nullptr) {
        log_.write("label \"" + text + "\" could not be rendered: " + TTF_GetError());
        return {};
    }
    SDL_Surface* surface = fill;
    if (outlined) {
        // The outline is the same text drawn thicker and dark, with the
        // white text centred over it.
        const int outline = std::max(1, static_cast<int>(std::lround(pixelSize / 12.0)));
        TTF_SetFontOutline(font, outline);
        SDL_Surface* back = TTF_RenderUTF8_Blended(font, text.c_str(), kOutline);
        TTF_SetFontOutline(font, 0);
        if (back != nullptr) {
            SDL_Rect at{outline, outline, fill->w, fill->h};
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(fill, nullptr, back, &at);
            SDL_FreeSurface(fill);
            surface = back;
        }
    }
    Rendered out{TintCache::readableTexture(renderer_, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (out.texture == nullptr) return {};
    return out;
}

}  // namespace engine
