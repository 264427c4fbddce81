// The names and child positions of the scene's parts that the game finds by
// name or index rather than through a field: each is written once here and
// must match the scene file.
#pragma once

#include <cstddef>

namespace scene_parts {

// The sides' names: spawn points' parentName, sheep's PlayerName, the side
// roots of the lanes, and the half-lane highlights under a lane image.
inline constexpr const char* kPlayer1 = "Player1";
inline constexpr const char* kPlayer2 = "Player2";

// A sheep.
inline constexpr const char* kSheepHead = "Head";
// The legs and the body; hidden while the sheep waits on its spawn point.
inline constexpr const char* kSheepFigure = "GameObject";
inline constexpr const char* kSheepLeg = "GameObject/Leg";
inline constexpr const char* kSheepBody = "GameObject/Body";
// The "Z" over a waiting sheep.
inline constexpr const char* kSheepWaitMark = "ZText";

// A sheep's pips of its kind, under its head.
inline constexpr const char* kSheepKindMark = "Kind";

// The badge at a lane's end that answers a refused tap: its picture is the
// mark's first child, and the ring of the side's refill the badge's.
inline constexpr std::size_t kTapMarkBadge = 0;
inline constexpr std::size_t kTapMarkRing = 0;

// A lane: its spawn point first, then its sheep.
inline constexpr std::size_t kLaneSpawnPoint = 0;
inline constexpr std::size_t kLaneFirstSheep = 1;

// A moving group: a container of each side's sheep, then each side's total
// (side 2's first), then the dust cloud found by name.
inline constexpr std::size_t kGroupPlayer1Sheep = 0;
inline constexpr std::size_t kGroupPlayer2Sheep = 1;
inline constexpr std::size_t kGroupPlayer2Total = 2;
inline constexpr std::size_t kGroupPlayer1Total = 3;
inline constexpr const char* kGroupCloud = "Cloud";
// The chevrons showing which side pushes, found by name, and the pushing
// side's total beside them (its label is the first child).
inline constexpr const char* kGroupPush = "Push";
inline constexpr const char* kGroupPushTotal = "PushTotal";
// A side container holding this many children shows the totals.
inline constexpr std::size_t kGroupSizeShowingTotals = 5;
// A total's label is the first child of its holder.
inline constexpr std::size_t kTotalLabel = 0;

// A queue: three slots, the front one launched from.
inline constexpr std::size_t kBackSlot = 0;
inline constexpr std::size_t kMiddleSlot = 1;
inline constexpr std::size_t kFrontSlot = 2;
inline constexpr std::size_t kQueueSlots = 3;
// The head a slot shows is named after the slot it stands in.
inline constexpr const char* kQueueHeadPrefix = "LoadImage";
inline constexpr const char* kBackHead = "LoadImage0";
inline constexpr const char* kMiddleHead = "LoadImage1";
inline constexpr const char* kFrontHead = "LoadImage2";
// A head's first child is the mark of its sheep's kind.
inline constexpr std::size_t kHeadKindMark = 0;
// The front slot: the refill ring, then the container of the ready head
// (the ring holds the "ready" mark). A new head goes first among a slot's
// children, which moves the container to the third place.
inline constexpr std::size_t kFrontRefill = 0;
inline constexpr std::size_t kFrontContainer = 1;
inline constexpr std::size_t kFrontContainerBelowHead = 2;
inline constexpr std::size_t kRefillReadyMark = 0;
inline constexpr std::size_t kContainerReadyHead = 0;
inline constexpr const char* kFrontContainerName = "SheepPrefabClone3";
inline constexpr const char* kFrontReadyHead = "SheepPrefabClone3/LoadImage2";

// The win screen's name plates.
inline constexpr const char* kWinPlayer1Name = "Player1/PlayerName";
inline constexpr const char* kWinPlayer2Name = "Player2/PlayerName";
// The win screen's cards and result labels, one of each a side.
inline constexpr const char* kWinCard = "Card";
inline constexpr const char* kWinPlayer1Result = "Player1Result";
inline constexpr const char* kWinPlayer2Result = "Player2Result";
// What the side-2 plate says when the game plays it.
inline constexpr const char* kComputerName = "Computer";

// The exit prompt's question and the line under it, which the game words
// for where the prompt opens.
inline constexpr const char* kExitQuestion = "Question";
inline constexpr const char* kExitDetail = "Detail";

// A level switch button's caption: its first child.
inline constexpr std::size_t kSwitchCaption = 0;

// A sound button's icon, the tutorial hand's ring: their first child.
inline constexpr std::size_t kIconPart = 0;
inline constexpr std::size_t kHandRing = 0;
// The score canvas's last children stay hidden when the exit prompt is
// dismissed on the home screen.
inline constexpr std::size_t kScoreCanvasHiddenTail = 4;

}  // namespace scene_parts
