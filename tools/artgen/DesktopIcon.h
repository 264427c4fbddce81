// The icon the desktop shows for the installed game (its menu entry and
// window list): two sheep facing each other on a lane of grass, in a
// rounded square. Not one of the game's own pictures: it is installed in the
// desktop's icon folders (kelvora_artgen --desktop-icons), not drawn in play.
#pragma once

#include "tools/artgen/Catalogue.h"

namespace art {

// A 256 x 256 picture; it stays legible down to 16 pixels.
Picture desktopIcon();

}  // namespace art
