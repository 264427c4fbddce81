// The icon the desktop shows for the installed game (its menu entry and
// window list): two sheep facing each other on a lane of grass, in a
// rounded square. Never drawn in play: it is installed in the desktop's icon
// folders (kelvora_artgen --desktop-icons) and is the web page's icon
// (app_icon in the catalogue, its PNGs by kelvora_artgen --icons).
#pragma once

#include "tools/artgen/Catalogue.h"

namespace art {

// A 256 x 256 picture; it stays legible down to 16 pixels.
Picture desktopIcon();

}  // namespace art
