// Assets are named, not loaded, by the engine core: a backend turns names
// into textures and sounds. Two assets are the same when their names are.
#pragma once

#include <string>

namespace engine {

struct Sprite {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

}  // namespace engine
