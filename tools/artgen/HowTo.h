// The how-to card's pictures: each a window onto the match's own field,
// drawn from the match's pictures (the grass, lanes, queue, sheep, rings,
// chevrons, burst and score bar) where the match draws them, side 1 at the
// bottom walking up.
#pragma once

#include <string>

namespace art {

// A tap on a lane sends the next sheep; the queue refills its front slot and
// its pips show each sheep's strength; the stronger group pushes the other
// back; a sheep standing in the far spawn area scores and the far side's
// bar drops.
enum class HowToStep { Send, Queue, Push, Score };
inline constexpr double kHowToWidth = 260;
inline constexpr double kHowToHeight = 200;
std::string howToPicture(HowToStep step);

}  // namespace art
