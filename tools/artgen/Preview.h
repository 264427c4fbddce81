// The contact sheet: every picture rasterised by SDL_image (the rasteriser
// the game uses) at half its layout size on a checkerboard, then each sheep
// kind and side composed from its parts as the scene stacks them. Also the
// desktop icon in its sizes, rasterised the same way.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/Catalogue.h"

namespace art {

// Writes the sheet as a PNG; false with a message in `error` when a picture
// does not load or the file cannot be written.
bool writeContactSheet(const std::vector<Picture>& pictures, const std::string& pngPath, std::string& error);

// The sizes a web app manifest's icons come in: what phones' home screens
// and install prompts ask for.
inline constexpr int kIconSizes[] = {192, 512};

// Writes the square picture `icon` rasterised at each of kIconSizes as
// FOLDER/<name>-<size>.png; false with a message in `error` when it fails.
bool writeIcons(const Picture& icon, const std::string& folder, std::string& error);

// Writes an icon theme's folders for `icon` under `folder`:
// scalable/apps/NAME.svg and NxN/apps/NAME.png in the usual sizes; false
// with a message in `error` when it cannot.
bool writeIconSizes(const Picture& icon, const std::string& folder, const std::string& name, std::string& error);

}  // namespace art
