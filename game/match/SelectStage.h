// The mode of a match.
#pragma once

#include <cstdint>

enum class SelectStage : std::int32_t {
    computer = 0,  // side 2 is played by the game
    local = 1,     // two people on one device
    none = 2,      // never assigned by the game
    online = 3,    // this device plays one side, another device the other (game/online)
};
