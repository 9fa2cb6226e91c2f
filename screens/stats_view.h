// The statistics screen: per pack the maps solved, the stars, the perfect
// solves and the records a hint helped make, with a bar each; the maps
// played, the moves and the solves a hint helped; the daily's streaks with
// its last weeks as a calendar of days solved; My puzzles made and solved.
// All of it is the session's (GameManager::ReadStats), read when the screen
// is shown and whenever the session changes; it writes nothing.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/scene_object.h"
#include "game/game_manager.h"
#include "screens/screen_view.h"

namespace UI {
class UILabel;
class UISprite;
}

class StatsView : public ScreenView {
 public:
  // One pack's row: its name, solved of all, the line of stars, perfect
  // solves and hints, and its bar (a track, a fill from the left).
  struct PackRow {
    Engine::Handle<UI::UILabel> name{};
    Engine::Handle<UI::UILabel> solved{};
    Engine::Handle<UI::UILabel> detail{};
    Engine::Handle<UI::UISprite> fill{};
  };
  // The fill's width at a pack all solved; a started pack's fill is at
  // least kMinFill wide so its round ends show.
  int barWidth_ = 0;
  static constexpr int kMinFill = 24;

  Engine::ObjectHandle backBtn_{};
  Engine::Handle<UI::UILabel> playedLabel_{};
  Engine::Handle<UI::UILabel> movesLabel_{};
  Engine::Handle<UI::UILabel> hintSolvesLabel_{};
  std::vector<PackRow> packRows_{};
  Engine::Handle<UI::UILabel> dailyTitle_{};
  Engine::Handle<UI::UILabel> streakLabel_{};
  Engine::Handle<UI::UILabel> bestStreakLabel_{};
  Engine::Handle<UI::UILabel> dailyDaysLabel_{};
  // The calendar: a week a row, Monday first, the week of today last;
  // cell i of row w is the day (Monday of that week + i).
  static constexpr int kWeeks = 5;
  std::vector<Engine::Handle<UI::UISprite>> dayCells_{};
  std::array<Engine::Handle<UI::UILabel>, 7> weekdayLabels_{};  // Monday first
  Engine::Handle<UI::UILabel> calendarNote_{};
  Engine::Handle<UI::UILabel> puzzlesMadeLabel_{};
  Engine::Handle<UI::UILabel> puzzlesSolvedLabel_{};
  // My puzzles' line left to right: the title, then each count and its
  // caption, at their design x; a caption longer than its box (another
  // language's word) pushes what follows along, and the line moves left
  // into the room after the title when it would leave the card.
  struct RowPart {
    Engine::Handle<UI::UILabel> label{};
    float x = 0.f;
    int width = 0;
    bool caption = false;
  };
  std::vector<RowPart> puzzlesRow_{};
  float puzzlesRowRight_ = 0.f;
  void FlowPuzzlesRow();

  // Reads the figures from the session and shows them.
  void Refresh();
  // What the calendar cell `index` (row-major, kWeeks x 7) shows, for the
  // daily figures: -1 a day after today, 0 not solved, 1 solved, 2 today
  // not solved yet, 3 today solved.
  static int DayCellState(const DailyPuzzle::Figures& daily, int index);
  // "12,345": a count as a player reads it.
  static std::string Count(int n);

  Engine::Routine ScreenRoutine(CoroutineResultRef result, bool forward) override;

 protected:
  void OnSessionChanged() override { Refresh(); }
  GameManager::GameState State() const override { return GameManager::GameState::Stats; }
};
