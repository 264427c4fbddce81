// The pause card's music switch: two joined notes, crossed out when off.
#pragma once

#include <string>

namespace art {

std::string musicIcon(bool on);  // 90 x 90

}  // namespace art
