// How well the computer plays side 2 of a match against it. Easy is the
// game's first computer (a random free lane every few seconds); Normal and
// Hard read the field and play by the queue a player has.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class ComputerLevel : std::int32_t {
    easy = 0,
    normal = 1,
    hard = 2,
};

inline constexpr ComputerLevel kComputerLevels[] = {ComputerLevel::easy, ComputerLevel::normal, ComputerLevel::hard};

// The settings key that keeps the chosen level, stored as its number.
inline constexpr const char* kComputerLevelKey = "computerLevel";

// A stored number as a level: anything but 0, 1 or 2 reads as Easy.
constexpr ComputerLevel computerLevelOf(std::int32_t stored) {
    return stored == 1 ? ComputerLevel::normal : stored == 2 ? ComputerLevel::hard : ComputerLevel::easy;
}

// "easy", "normal", "hard": the level's name on command lines and in reports.
constexpr std::string_view computerLevelName(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::normal:
            return "normal";
        case ComputerLevel::hard:
            return "hard";
        case ComputerLevel::easy:
            break;
    }
    return "easy";
}

// The level a name gives, or none for a name that is not a level.
constexpr std::optional<ComputerLevel> computerLevelNamed(std::string_view name) {
    for (ComputerLevel level : kComputerLevels) {
        if (computerLevelName(level) == name) return level;
    }
    return std::nullopt;
}

// "Easy", "Normal", "Hard": what the screens show.
constexpr std::string_view computerLevelLabel(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::normal:
            return "Normal";
        case ComputerLevel::hard:
            return "Hard";
        case ComputerLevel::easy:
            break;
    }
    return "Easy";
}
