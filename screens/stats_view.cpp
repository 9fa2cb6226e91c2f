// The statistics screen's figures, bars and calendar, from the session.
#include "screens/stats_view.h"

#include <algorithm>
#include <cstdint>

#include "data/daily_calendar.h"
#include "engine/i18n/tr.h"
#include "ui/ui_accessible.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"

using UI::SetLabel;

namespace {

// The pack names as the title writes them.
std::string PackTitle(std::string name) {
  if (!name.empty()) name.front() = static_cast<char>(name.front() - 'a' + 'A');
  return Engine::Tr(name.c_str());
}

// The calendar's column heads, Monday first: each letter with its day, as
// English gives two days the same one.
constexpr const char* kWeekdayLetters[7][2] = {{"Monday", NC_("Monday", "M")},     {"Tuesday", NC_("Tuesday", "T")},
                                               {"Wednesday", NC_("Wednesday", "W")}, {"Thursday", NC_("Thursday", "T")},
                                               {"Friday", NC_("Friday", "F")},     {"Saturday", NC_("Saturday", "S")},
                                               {"Sunday", NC_("Sunday", "S")}};

// A solved day: the solved tiles' green under white, 5.3 : 1; an open day
// the cards' sand under ink.
constexpr UI::UIColor kDaySolved{0.122f, 0.478f, 0.278f, 1.f};
constexpr UI::UIColor kDayOpen{0.91f, 0.86f, 0.78f, 1.f};
constexpr UI::UIColor kWhiteText{1.f, 1.f, 1.f, 1.f};
constexpr UI::UIColor kInkText{0.133f, 0.133f, 0.133f, 1.f};

}  // namespace

std::string StatsView::Count(int n) {
  if (Engine::CurrentLanguage() != "en") return Engine::NumberText(n < 0 ? 0 : n);
  // English groups with commas here, unlike the game's other counts (no
  // grouping): the figures of a long player run to five digits.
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
    std::string detail = Engine::Fill(Engine::TrN("%s star", "%s stars", pack.progress.stars), {Count(pack.progress.stars)}) +
                         " \u00b7 " + Engine::Fill(Engine::TrN("%s perfect", "%s perfect", pack.perfect), {Count(pack.perfect)});
    if (pack.hinted > 0) {
      detail += " \u00b7 " + Engine::Fill(Engine::TrN("%s with a hint", "%s with a hint", pack.hinted), {Count(pack.hinted)});
    }
    SetLabel(row.detail, detail);
    if (UI::UISprite* fill = row.fill.Get()) {
      const std::int64_t total = std::max(pack.progress.total, 1);
      const int width = static_cast<int>(std::int64_t{barWidth_} * pack.progress.solved / total);
      fill->Object().SetActive(pack.progress.solved > 0);
      fill->SetWidth(std::clamp(width, kMinFill, barWidth_));
    }
  }
  for (std::size_t d = 0; d < weekdayLabels_.size(); ++d) {
    SetLabel(weekdayLabels_[d], Engine::TrC(kWeekdayLetters[d][0], kWeekdayLetters[d][1]));
  }
  SetLabel(dailyTitle_, Engine::TrC("statistics card", "Daily"));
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
  SetLabel(calendarNote_, Engine::Fill(Engine::TrN("%s of the last %s day solved", "%s of the last %s days solved", weeksDays),
                                       {Count(shownSolved), Count(weeksDays)}));
  SetLabel(puzzlesMadeLabel_, Count(stats.puzzlesMade));
  SetLabel(puzzlesSolvedLabel_, Count(stats.puzzlesSolved));
  FlowPuzzlesRow();
}

void StatsView::FlowPuzzlesRow() {
  if (puzzlesRow_.empty()) return;
  struct Placed {
    UI::UILabel* label;
    float left;   // of the box
    int width;    // of the box
    float drawn;  // the text's width
  };
  std::vector<Placed> placed;
  float push = 0.f;
  for (const RowPart& part : puzzlesRow_) {
    UI::UILabel* label = part.label.Get();
    if (!label) return;
    const float drawn = label->Fitted().width;
    Placed p{label, part.x - static_cast<float>(part.width) * 0.5f + push, part.width, drawn};
    if (&part != &puzzlesRow_.front() && part.caption && drawn > static_cast<float>(part.width)) {
      p.width = static_cast<int>(drawn) + 1;
      push += static_cast<float>(p.width - part.width);
    }
    placed.push_back(p);
  }
  // What sticks out on the right moves left, as far as the title leaves room.
  const Placed& last = placed.back();
  const float over = last.left + std::max(last.drawn, 0.f) - puzzlesRowRight_;
  float pull = 0.f;
  if (over > 0.f && placed.size() > 1) {
    const Placed& title = placed.front();
    const Placed& first = placed[1];
    const float firstText = first.left + (static_cast<float>(first.width) - first.drawn) * 0.5f;  // centred
    const float room = firstText - (title.left + title.drawn) - 24.f;
    pull = std::clamp(over, 0.f, std::max(room, 0.f));
  }
  // Still too long: the last caption keeps the card's edge as its box's,
  // so the fit says it does not fit.
  Placed& end = placed.back();
  const float shortBy = end.left - pull + static_cast<float>(end.width) - puzzlesRowRight_;
  if (shortBy > 0.f) end.width = std::max(1, end.width - static_cast<int>(shortBy + 0.5f));
  for (std::size_t i = 1; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    p.label->SetWidth(p.width);
    Engine::SceneObject& o = p.label->Object();
    const Engine::Vector3 at = o.LocalPosition();
    o.SetLocalPosition({p.left - pull + static_cast<float>(p.width) * 0.5f, at.y, at.z});
  }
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
