// The game's colours, shared by every picture.
#pragma once

namespace art::colour {

// The contact sheet's grass band repeats this value as numbers, 0x7c, 0xc3, 0x5a, because SDL
// takes channels and not SVG colour text. Change both together.
inline constexpr const char* kGrass = "#7cc35a";
inline constexpr const char* kGrassLight = "#8fd06c";
inline constexpr const char* kGrassDeep = "#68ad4a";
inline constexpr const char* kLaneDark = "#6cb24c";
inline constexpr const char* kLaneLight = "#85cc63";
inline constexpr const char* kLaneBorder = "#5a9a3e";

// The deep shade of a pair serves as the edge round its plain shade, as on the pointing hand's
// cuff.
inline constexpr const char* kBlue = "#3b82d6";
inline constexpr const char* kBlueDeep = "#2a63a8";
inline constexpr const char* kRed = "#e0524a";
inline constexpr const char* kRedDeep = "#b23a34";
inline constexpr const char* kGold = "#f4c23b";
inline constexpr const char* kGoldDeep = "#c9951c";
inline constexpr const char* kGreen = "#5cb85c";
inline constexpr const char* kGreenDeep = "#3d8b3d";

// Used for icon strokes and for the close button's disc.
inline constexpr const char* kInk = "#2b2b2b";
inline constexpr const char* kWhite = "#ffffff";
inline constexpr const char* kCream = "#fff8e8";
inline constexpr const char* kCreamEdge = "#d9c9a6";
inline constexpr const char* kSky = "#9ad7f5";
inline constexpr const char* kSkyLight = "#e4f5fd";

}  // namespace art::colour
