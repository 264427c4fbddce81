// Text labels as textures: DejaVu Sans (regular and bold) rendered by
// SDL_ttf, white with a soft dark outline when the text is light, so that
// the vertex colour tints them and they read on the grass.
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
    // Finds the fonts: in $KELVORA_FONT_DIR when it is set, else in the
    // usual font folders. Throws FontError when one is missing.
    TextCache(SDL_Renderer* renderer, Log& log);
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
    static std::filesystem::path findFont(const std::string& fileName);
    std::size_t size() const { return labels_.size(); }

private:
    struct Entry {
        Rendered rendered;
        std::uint64_t lastUsed = 0;
    };
    Rendered render(const std::string& text, int pixelSize, bool bold, bool outlined);

    SDL_Renderer* renderer_;
    Log& log_;
    // The font files' bytes, which SDL_ttf reads from while a face is open.
    std::string regularBytes_;
    std::string boldBytes_;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    std::map<std::tuple<std::string, int, bool, bool>, Entry> labels_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
