// The statistics screen's figures, bars and calendar, from the session.
#include "screens/stats_view.h"

#include <algorithm>
#include <cstdint>

#include "data/daily_calendar.h"
#include "ui/ui_accessible.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"

using UI::SetLabel;

namespace {

// The pack names as the title writes them.
std::string PackTitle(std::string name) {
  if (!name.empty()) name.front() = static_cast<char>(name.front() - 'a' + 'A');
  return name;
}

// A solved day: the solved tiles' green under white, 5.3 : 1; an open day
// the cards' sand under ink.
constexpr UI::UIColor kDaySolved{0.122f, 0.478f, 0.278f, 1.f};
constexpr UI::UIColor kDayOpen{0.91f, 0.86f, 0.78f, 1.f};
constexpr UI::UIColor kWhiteText{1.f, 1.f, 1.f, 1.f};
constexpr UI::UIColor kInkText{0.133f, 0.133f, 0.133f, 1.f};

}  // namespace

std::string StatsView::Count(int n) {
  // Built a digit at a time: GCC 12's -Wrestrict misreads an insert into
  // the digits in Release.
  const std::string digits = std::to_string(n < 0 ? 0 : n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

int StatsView::DayCellState(const DailyPuzzle::Figures& daily, int index) {
  // The last row is the week of today; its Monday opens the row.
  const int todayColumn = DailyCalendar::WeekdayIndex(daily.today);
  const int lastIndex = (kWeeks - 1) * 7 + todayColumn;
  if (index > lastIndex) return -1;
  const int back = lastIndex - index;  // days before today
  const int recent = static_cast<int>(daily.recent.size());
  const bool solved = back < recent && daily.recent[static_cast<std::size_t>(recent - 1 - back)];
  if (back == 0) return solved ? 3 : 2;
  return solved ? 1 : 0;
}

void StatsView::Refresh() {
  GameManager* manager = gameManager_.Get();
  if (!manager) return;
  const GameManager::Stats stats = manager->ReadStats();
  SetLabel(playedLabel_, Count(stats.mapsPlayed));
  SetLabel(movesLabel_, Count(stats.moves));
  SetLabel(hintSolvesLabel_, Count(stats.hintSolves));
  for (std::size_t i = 0; i < packRows_.size(); ++i) {
    PackRow& row = packRows_[i];
    if (i >= stats.packs.size()) continue;
    const GameManager::PackStats& pack = stats.packs[i];
    SetLabel(row.name, PackTitle(pack.name));
    SetLabel(row.solved, Count(pack.progress.solved) + " / " + Count(pack.progress.total));
    std::string detail = Count(pack.progress.stars) + " stars \u00b7 " + Count(pack.perfect) + " perfect";
    if (pack.hinted > 0) detail += " \u00b7 " + Count(pack.hinted) + " with a hint";
    SetLabel(row.detail, detail);
    if (UI::UISprite* fill = row.fill.Get()) {
      const std::int64_t total = std::max(pack.progress.total, 1);
      const int width = static_cast<int>(std::int64_t{barWidth_} * pack.progress.solved / total);
      fill->Object().SetActive(pack.progress.solved > 0);
      fill->SetWidth(std::clamp(width, kMinFill, barWidth_));
    }
  }
  SetLabel(streakLabel_, Count(stats.daily.streak));
  SetLabel(bestStreakLabel_, Count(stats.dailyBest));
  SetLabel(dailyDaysLabel_, Count(stats.daily.solved));
  int shownSolved = 0;
  const int lastIndex = (kWeeks - 1) * 7 + DailyCalendar::WeekdayIndex(stats.daily.today);
  for (std::size_t i = 0; i < dayCells_.size(); ++i) {
    UI::UISprite* plate = dayCells_[i].Get();
    Engine::SceneObject* cell = plate ? plate->Object().Parent() : nullptr;
    if (!cell) continue;
    const int state = DayCellState(stats.daily, static_cast<int>(i));
    const bool solved = state == 1 || state == 3;
    shownSolved += solved ? 1 : 0;
    cell->SetActive(state >= 0);
    plate->SetColor(solved ? kDaySolved : kDayOpen);
    const DailyCalendar::Day day = stats.daily.today - (lastIndex - static_cast<int>(i));
    for (Engine::SceneObject* child : cell->Children()) {
      // Today wears the focus gold's ring, solved or not.
      if (child->Name() == "TodayRing") child->SetActive(state >= 2);
      if (child->Name() != "Date") continue;
      if (auto* date = child->GetComponent<UI::UILabel>()) {
        date->SetText(std::to_string(static_cast<unsigned>(DailyCalendar::DateOf(day).day())));
        date->SetColor(solved ? kWhiteText : kInkText);
      }
    }
  }
  const int weeksDays = (kWeeks - 1) * 7 + DailyCalendar::WeekdayIndex(stats.daily.today) + 1;
  SetLabel(calendarNote_, Count(shownSolved) + " of the last " + Count(weeksDays) + " days solved");
  SetLabel(puzzlesMadeLabel_, Count(stats.puzzlesMade));
  SetLabel(puzzlesSolvedLabel_, Count(stats.puzzlesSolved));
}

Engine::Routine StatsView::ScreenRoutine(CoroutineResultRef result, bool forward) {
  const Engine::Handle<StatsView> self = Engine::MakeHandle(*this);
  UI::OnClick(backBtn_, [self](Engine::SceneObject&) {
    if (StatsView* v = self.Get()) v->OnBackProgress();
  });
  Refresh();
  // Read out as it is shown: the figures are labels, the calendar is not.
  UI::AnnounceShown(Object());
  return ScreenView::ScreenRoutine(std::move(result), forward);
}
