// Rough pictures of the game's screens for judging the art together: the
// scene's canvas drawn with SDL's software renderer (position, rotation,
// scale, size, tint, vertical fill, text), a few sheep and queue heads put
// in by hand. Not the game's renderer: no tweens, no radial fill.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/Catalogue.h"

namespace art {

// Home, a match, pause, win and the exit prompt side by side at half size.
bool writeScreenMocks(const std::vector<Picture>& pictures, const std::string& pngPath, std::string& error);

}  // namespace art
