// The drawing depth of every panel of the scene, in one table.
#pragma once

namespace App {

// Panels draw from the lowest depth up. The screens stand at the back, one
// band each: the title, then the level select screen and its list, My
// puzzles and its list, the editor and the statistics (so that a screen that slides in over
// another covers it), then the game screen with its board, the exit's burst
// and the restart flash over the cars, and the touch-blocking layer over all
// of it. Popups come in front of every screen; the common popup is in
// front of the other popups, since it asks or tells over any of them. The
// ad views stay above 900 (ads/ad_types.h).
inline constexpr int kTitleDepth = 10;
inline constexpr int kLevelSelectDepth = 20;
inline constexpr int kLevelListDepth = 21;
inline constexpr int kMyPuzzlesDepth = 22;
inline constexpr int kMyPuzzlesListDepth = 23;
inline constexpr int kEditorDepth = 24;
inline constexpr int kStatsDepth = 25;
inline constexpr int kGameMainDepth = 30;
inline constexpr int kBoardDepth = 31;
inline constexpr int kCelebrationDepth = 34;
inline constexpr int kFlashDepth = 35;
inline constexpr int kColliderPanelDepth = 40;
inline constexpr int kResultDepth = 100;
inline constexpr int kOptionDepth = 110;
inline constexpr int kMoreGamesDepth = 120;
inline constexpr int kPlayCodeDepth = 130;
inline constexpr int kMoveProgressDepth = 140;
inline constexpr int kCommonDepth = 200;

}  // namespace App
