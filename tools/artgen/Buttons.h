// The buttons: raised cream bases with a coloured badge holding an icon;
// their captions are text labels the scene lays over them. Round icon
// buttons carry their icon, except the sound buttons, whose icon is a
// picture of its own on top.
#pragma once

#include <string>

namespace art {

enum class ButtonIcon { None, Computer, TwoPlayers, Play, Home, Replay, Yes, No, Pause, Star, Share, Online };

// The badge sits at the left, or above the caption when `stacked`.
std::string captionButton(double w, double h, ButtonIcon icon, bool stacked);
std::string roundButton(double size, ButtonIcon icon);
// One choice of a switch, a pill for its caption: the chosen one in the
// computer button's blue, the others cream as every button.
std::string choicePill(double w, double h, bool chosen);

}  // namespace art
