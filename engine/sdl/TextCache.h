// Text labels as textures, rendered by SDL_ttf in the game's display face
// (Comfortaa, regular and bold), white with a soft dark outline when the text
// is light, so that the vertex colour tints them and they read on the grass.
// A character the display face lacks is drawn in DejaVu Sans of the same
// weight, on the same baseline.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Log;

// A font that could not be found or opened; the message names the file and
// the package that brings it.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextCache {
public:
    // The font files: the display face and the fallback, each regular and bold.
    static constexpr const char* kDisplayRegular = "Comfortaa-Regular.ttf";
    static constexpr const char* kDisplayBold = "Comfortaa-Bold.ttf";
    static constexpr const char* kFallbackRegular = "DejaVuSans.ttf";
    static constexpr const char* kFallbackBold = "DejaVuSans-Bold.ttf";

    // Finds the fonts: in $KELVORA_FONT_DIR when it is set, else in
    // gameFonts (the installed game's own copy) and then the usual font
    // folders. Throws FontError when one is missing or unreadable.
    TextCache(SDL_Renderer* renderer, const std::filesystem::path& gameFonts, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Rendered {
        SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
        int width = 0;                   // pixels
        int height = 0;
    };
    // The label at this pixel size. Valid until the next endFrame.
    Rendered get(const std::string& text, int pixelSize, bool bold, bool outlined);
    // Drops the labels no frame has used for a while.
    void endFrame();

    // Where a font file is: the first folder of the search that has it.
    // Throws FontError naming the file, the folders and the package.
    static std::filesystem::path findFont(const std::string& fileName, const std::filesystem::path& gameFonts = {});
    std::size_t size() const { return labels_.size(); }

private:
    struct Entry {
        Rendered rendered;
        std::uint64_t lastUsed = 0;
    };

public:
    // A face and the face that draws what it lacks, of one weight.
    struct Faces {
        TTF_Font* display = nullptr;
        TTF_Font* fallback = nullptr;
    };

private:
    Rendered render(const std::string& text, int pixelSize, bool bold, bool outlined);
    void closeFonts();

    SDL_Renderer* renderer_;
    Log& log_;
    // The font files' bytes, which SDL_ttf reads from while a face is open.
    std::string bytes_[4];
    Faces regular_;
    Faces bold_;
    std::map<std::tuple<std::string, int, bool, bool>, Entry> labels_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
