// Pictures read back from a renderer and compared with a tolerance.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace sdl_test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row from the top

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // Reads what the renderer drew last (before it presents).
    static Picture read(SDL_Renderer* renderer);
    // Empty (width 0) when the file cannot be read.
    static Picture load(const std::filesystem::path& file);
};

struct Difference {
    double closeShare = 0.0;  // pixels whose every channel is within the tolerance
    int largest = 0;          // the largest difference of one channel
    std::string describe() const;
};

// Pictures of different sizes differ everywhere.
Difference compare(const Picture& actual, const Picture& expected, int tolerance);

// Per-channel distance between two colours 0xRRGGBB.
int channelDistance(std::uint32_t a, std::uint32_t b);

}  // namespace sdl_test
