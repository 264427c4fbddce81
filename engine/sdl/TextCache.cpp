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
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kOutline{0x2b, 0x2b, 0x2b, 0xd0};

// The Debian package that brings a font file, for the messages.
const char* packageOf(const std::string& fileName) {
    return fileName.starts_with("Comfortaa") ? "fonts-comfortaa" : "fonts-dejavu-core";
}

std::vector<std::filesystem::path> fontFolders(const std::filesystem::path& gameFonts) {
    std::vector<std::filesystem::path> folders;
    if (const char* dir = std::getenv("KELVORA_FONT_DIR"); dir != nullptr && *dir != '\0') {
        folders.emplace_back(dir);
        return folders;
    }
    if (!gameFonts.empty()) folders.push_back(gameFonts);
    for (const char* dir :
         {"/usr/share/fonts/truetype/comfortaa", "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/comfortaa",
          "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF", "/usr/local/share/fonts", "/usr/share/fonts/truetype"}) {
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
TTF_Font* openFont(const std::string& fileName, const std::filesystem::path& gameFonts, std::string& bytes) {
    FileBytes read = readFile(TextCache::findFont(fileName, gameFonts), kMaxFontBytes);
    const std::string reinstall = std::string("; reinstall Debian's ") + packageOf(fileName);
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

// A stretch of the text that one face draws.
struct Run {
    TTF_Font* font;
    std::string text;
};

// The next character of UTF-8 text at `at`, which moves past it. A broken
// sequence reads as one byte, which the display face then draws as it can.
std::pair<Uint32, std::size_t> nextCharacter(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (lead < 0x80 || lead < 0xc0 || at + length > text.size()) return {lead, 1};
    Uint32 code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3f);
    return {code, length};
}

// The text cut where the face that draws it changes: the display face
// wherever it has the glyph, the fallback where it has not.
std::vector<Run> runsOf(const TextCache::Faces& faces, const std::string& text) {
    std::vector<Run> runs;
    for (std::size_t at = 0; at < text.size();) {
        const auto [code, length] = nextCharacter(text, at);
        const bool lacking =
            TTF_GlyphIsProvided32(faces.display, code) == 0 && TTF_GlyphIsProvided32(faces.fallback, code) != 0;
        TTF_Font* font = lacking ? faces.fallback : faces.display;
        if (runs.empty() || runs.back().font != font) runs.push_back({font, ""});
        runs.back().text.append(text, at, length);
        at += length;
    }
    return runs;
}

// The runs side by side on a shared baseline, in `colour`, `outline` pixels
// thicker; nullptr on failure. Each run stands where its advance puts it, so
// an outlined copy lines up with the plain one.
SDL_Surface* drawRuns(const std::vector<Run>& runs, SDL_Color colour, int outline) {
    if (runs.size() == 1) {
        TTF_SetFontOutline(runs[0].font, outline);
        SDL_Surface* one = TTF_RenderUTF8_Blended(runs[0].font, runs[0].text.c_str(), colour);
        TTF_SetFontOutline(runs[0].font, 0);
        return one;
    }
    std::vector<int> lefts;
    int width = 0;
    int ascent = 0;
    int descent = 0;
    for (const Run& run : runs) {
        int advance = 0;
        TTF_SetFontOutline(run.font, 0);
        TTF_SizeUTF8(run.font, run.text.c_str(), &advance, nullptr);
        lefts.push_back(width);
        width += advance;
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        descent = std::max(descent, TTF_FontHeight(run.font) - TTF_FontAscent(run.font));
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width + 2 * outline, ascent + descent + 2 * outline, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return nullptr;
    // Transparent in the text's own colour, so blended edges keep it.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, colour.r, colour.g, colour.b, 0));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        TTF_SetFontOutline(runs[i].font, outline);
        SDL_Surface* part = TTF_RenderUTF8_Blended(runs[i].font, runs[i].text.c_str(), colour);
        TTF_SetFontOutline(runs[i].font, 0);
        if (part == nullptr) continue;
        SDL_Rect at{lefts[i], ascent - TTF_FontAscent(runs[i].font), part->w, part->h};
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(part, nullptr, out, &at);
        SDL_FreeSurface(part);
    }
    return out;
}

}  // namespace

std::filesystem::path TextCache::findFont(const std::string& fileName, const std::filesystem::path& gameFonts) {
    std::string searched;
    std::error_code error;
    for (const auto& folder : fontFolders(gameFonts)) {
        const auto file = folder / fileName;
        // Whatever is there is the font: the reader says what is wrong with
        // one that is not a regular file.
        if (std::filesystem::exists(file, error)) return file;
        searched += (searched.empty() ? "" : ", ") + folder.string();
    }
    throw FontError("the font " + fileName + " is not in " + searched + ": install Debian's " + packageOf(fileName) +
                    ", or set KELVORA_FONT_DIR to a folder that has it");
}

TextCache::TextCache(SDL_Renderer* renderer, const std::filesystem::path& gameFonts, Log& log)
    : renderer_(renderer), log_(log) {
    if (TTF_Init() != 0) throw FontError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    try {
        regular_.display = openFont(kDisplayRegular, gameFonts, bytes_[0]);
        bold_.display = openFont(kDisplayBold, gameFonts, bytes_[1]);
        regular_.fallback = openFont(kFallbackRegular, gameFonts, bytes_[2]);
        bold_.fallback = openFont(kFallbackBold, gameFonts, bytes_[3]);
    } catch (...) {
        closeFonts();
        TTF_Quit();
        throw;
    }
}

TextCache::~TextCache() {
    for (auto& [key, entry] : labels_) SDL_DestroyTexture(entry.rendered.texture);
    closeFonts();
    TTF_Quit();
}

void TextCache::closeFonts() {
    for (TTF_Font* font : {regular_.display, regular_.fallback, bold_.display, bold_.fallback}) {
        if (font != nullptr) TTF_CloseFont(font);
    }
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
    const Faces& faces = bold ? bold_ : regular_;
    if (text.empty() || TTF_SetFontSize(faces.display, pixelSize) != 0 ||
        TTF_SetFontSize(faces.fallback, pixelSize) != 0) {
        return {};
    }
    const std::vector<Run> runs = runsOf(faces, text);
    SDL_Surface* fill = drawRuns(runs, kWhite, 0);
    if (fill == nullptr) {
        log_.write("label \"" + text + "\" could not be rendered: " + TTF_GetError());
        return {};
    }
    SDL_Surface* surface = fill;
    if (outlined) {
        // The outline is the same text drawn thicker and dark, with the
        // white text centred over it.
        const int outline = std::max(1, static_cast<int>(std::lround(pixelSize / 12.0)));
        SDL_Surface* back = drawRuns(runs, kOutline, outline);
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
