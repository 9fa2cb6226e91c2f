// The statistics screen's layout: three counts in tiles, a card of the
// packs with a bar each, the daily's card with its streaks and the last
// weeks as a calendar, and My puzzles in one line. Positions are design
// units with the origin at the centre and y up; the comments give the
// design bands top-down.
#include <array>

#include "app/draw_depths.h"
#include "app/scene_parts.h"
#include "app/screen_table.h"
#include "screens/stats_view.h"
#include "ui/ui_label.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"

namespace App {

namespace {

// The cards' light sand track and the bars' green: the solved tiles' green
// on the cream card, 5.3 : 1.
constexpr UIColor kTrack{0.91f, 0.86f, 0.78f, 1.f};
constexpr UIColor kMuted{0.33f, 0.30f, 0.27f, 1.f};  // second lines on the cream card, 7.9 : 1

UI::UILabel& Aligned(UI::UILabel& label, UI::UITextAlign alignment) {
  label.SetAlignment(alignment);
  return label;
}

// A cream card under a part of the screen, `top` to `bottom` in design y.
void Card(SceneObject& o, const std::string& name, float top, float bottom) {
  Sliced(o, {.name = name, .at = {0.f, Y((top + bottom) * 0.5f), 0.f}, .width = 672,
             .height = static_cast<int>(bottom - top), .depth = 1, .image = "list_item"});
}

// A count in a tile: the number large, what it counts under it.
Engine::Handle<UI::UILabel> Tile(SceneObject& o, const std::string& name, float x, const char* caption) {
  SceneObject& tile = o.AddChild({.name = name, .position = {x, Y(325.f), 0.f}});
  Sliced(tile, {.name = "Plate", .width = 212, .height = 124, .depth = 1, .image = "list_item"});
  Label(tile, {.name = "Caption", .at = {0.f, -30.f, 0.f}, .width = 196, .height = 34, .depth = 2, .text = caption,
               .size = 28, .color = kMuted});
  return H(Bold(Label(tile, {.name = "Value", .at = {0.f, 16.f, 0.f}, .width = 196, .height = 56, .depth = 2,
                             .text = "0", .size = 48, .color = kInk})));
}

// A daily figure in the card's left column: the number, its caption.
Engine::Handle<UI::UILabel> Figure(SceneObject& o, const std::string& name, float designY, const char* caption) {
  // The caption's box reaches past the number's, centred the same: room
  // for longer words.
  Label(o, {.name = name + "Caption", .at = {-220.f, Y(designY + 40.f), 0.f}, .width = 220, .height = 32, .depth = 2,
            .text = caption, .size = 26, .color = kMuted});
  return H(Bold(Label(o, {.name = name, .at = {-220.f, Y(designY), 0.f}, .width = 200, .height = 56, .depth = 2,
                          .text = "0", .size = 50, .color = kInk})));
}

}  // namespace

StatsView& BuildStats(SceneObject& root) {
  SceneObject& o = root.AddChild({.name = "StatsView"});
  Panel(o, kStatsDepth);
  Sprite(o, {.name = "Background", .width = 720, .height = 1280, .depth = 0, .image = "background"});
  auto& view = o.AddComponent<StatsView>();
  // Header: design 110 to 250.
  view.backBtn_ = MakeButton(o, {.name = "statsBackBtn", .at = {-280.f, Y(175.f), 0.f}, .width = 112, .height = 112,
                                 .depth = 2, .icon = "icon_back"})
                      .object->GetHandle();
  Bold(Label(o, {.name = "statsTitle", .at = {30.f, Y(172.f), 0.f}, .width = 440, .height = 70, .depth = 2,
                 .text = N_("Statistics"), .size = 60}));

  // The counts: design 263 to 387.
  view.playedLabel_ = Tile(o, "statsPlayed", -224.f, N_("maps played"));
  view.movesLabel_ = Tile(o, "statsMoves", 0.f, N_("moves made"));
  view.hintSolvesLabel_ = Tile(o, "statsHintSolves", 224.f, N_("with a hint"));

  // The packs: design 402 to 812, a row of 98 each.
  Card(o, "statsPacksCard", 402.f, 812.f);
  constexpr int kBarWidth = 600;
  view.barWidth_ = kBarWidth;
  constexpr std::array kRows{"statsEasy", "statsNormal", "statsHard", "statsRandom"};
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const float top = 410.f + 98.f * static_cast<float>(i);
    SceneObject& row = o.AddChild({.name = kRows[i], .position = {0.f, Y(top), 0.f}});
    StatsView::PackRow shown;
    shown.name = H(Aligned(Bold(Label(row, {.name = "Name", .at = {-150.f, -24.f, 0.f}, .width = 300, .height = 40,
                                            .depth = 2, .size = 34, .color = kInk})),
                           UI::UITextAlign::Left));
    shown.solved = H(Aligned(Bold(Label(row, {.name = "Solved", .at = {150.f, -24.f, 0.f}, .width = 300, .height = 40,
                                              .depth = 2, .size = 32, .color = kInk})),
                             UI::UITextAlign::Right));
    Sliced(row, {.name = "Track", .at = {0.f, -56.f, 0.f}, .width = kBarWidth, .height = 20, .depth = 2,
                 .image = "pill", .color = kTrack});
    UI::UISlicedSprite& fill = Sliced(row, {.name = "Fill", .at = {-kBarWidth * 0.5f, -56.f, 0.f}, .width = kBarWidth,
                                            .height = 20, .depth = 3, .image = "pill", .color = kRecordGreen});
    fill.SetPivot(UI::UIPivot::Left);
    shown.fill = H<UI::UISprite>(fill);
    shown.detail = H(Aligned(Label(row, {.name = "Detail", .at = {0.f, -84.f, 0.f}, .width = kBarWidth, .height = 32,
                                         .depth = 2, .size = 28, .color = kMuted}),
                             UI::UITextAlign::Left));
    view.packRows_.push_back(shown);
  }

  // The daily: design 826 to 1176; the figures on the left, the calendar
  // of the last weeks on the right.
  Card(o, "statsDailyCard", 826.f, 1176.f);
  // Its words are set by the view: the title's "Daily" is a button's.
  view.dailyTitle_ = H(Aligned(Bold(Label(o, {.name = "statsDailyTitle", .at = {-180.f, Y(862.f), 0.f}, .width = 280,
                                              .height = 40, .depth = 2, .size = 34, .color = kInk})),
                               UI::UITextAlign::Left));
  view.streakLabel_ = Figure(o, "dailyStreakLabel", 915.f, N_("current streak"));
  view.bestStreakLabel_ = Figure(o, "dailyBestStreakLabel", 1010.f, N_("best streak"));
  view.dailyDaysLabel_ = Figure(o, "dailyDaysLabel", 1105.f, N_("days solved"));
  constexpr float kCellStep = 50.f;
  constexpr float kFirstColumn = -25.f + kCellStep * 0.5f;
  SceneObject& calendar = o.AddChild({.name = "dailyCalendar"});
  for (int d = 0; d < 7; ++d) {
    // The letters are set by the view: one letter stands for two days.
    view.weekdayLabels_[static_cast<std::size_t>(d)] = H(Label(calendar, {.name = "Weekday" + std::to_string(d), .at = {kFirstColumn + kCellStep * static_cast<float>(d), Y(864.f), 0.f},
                     .width = 44, .height = 30, .depth = 2, .size = 24, .color = kMuted}));
  }
  for (int w = 0; w < StatsView::kWeeks; ++w) {
    for (int d = 0; d < 7; ++d) {
      SceneObject& cell = calendar.AddChild({.name = "day" + std::to_string(w * 7 + d),
                                             .position = {kFirstColumn + kCellStep * static_cast<float>(d), Y(912.f + kCellStep * static_cast<float>(w)), 0.f}});
      UI::UISlicedSprite& plate =
          Sliced(cell, {.name = "Plate", .width = 44, .height = 44, .depth = 2, .image = "pill", .color = kTrack});
      SceneObject& ring = Sliced(cell, {.name = "TodayRing", .width = 54, .height = 54, .depth = 4, .image = "focus_ring"})
                              .Object();
      ring.SetActive(false);
      Bold(Label(cell, {.name = "Date", .width = 44, .height = 30, .depth = 3, .size = 22, .color = kInk}));
      view.dayCells_.push_back(H<UI::UISprite>(plate));
    }
  }
  view.calendarNote_ = H(Label(o, {.name = "dailyCalendarNote", .at = {150.f, Y(1156.f), 0.f}, .width = 360,
                                   .height = 30, .depth = 2, .size = 24, .color = kMuted}));

  // My puzzles: design 1190 to 1264.
  Card(o, "statsPuzzlesCard", 1190.f, 1264.f);
  auto part = [&view](UI::UILabel& label, float x, int width, bool caption) {
    view.puzzlesRow_.push_back({.label = H(label), .x = x, .width = width, .caption = caption});
    return H(label);
  };
  part(Aligned(Bold(Label(o, {.name = "statsPuzzlesTitle", .at = {-160.f, Y(1227.f), 0.f}, .width = 300, .height = 40,
                              .depth = 2, .text = N_("My puzzles"), .size = 34, .color = kInk})),
               UI::UITextAlign::Left),
       -160.f, 300, false);
  view.puzzlesMadeLabel_ = part(Bold(Label(o, {.name = "puzzlesMadeLabel", .at = {46.f, Y(1227.f), 0.f}, .width = 80,
                                               .height = 40, .depth = 2, .text = "0", .size = 34, .color = kInk})),
                                46.f, 80, false);
  part(Aligned(Label(o, {.name = "puzzlesMadeCaption", .at = {116.f, Y(1227.f), 0.f}, .width = 80, .height = 34,
                         .depth = 2, .text = N_("made"), .size = 27, .color = kMuted}),
               UI::UITextAlign::Left),
       116.f, 80, true);
  view.puzzlesSolvedLabel_ = part(Bold(Label(o, {.name = "puzzlesSolvedLabel", .at = {184.f, Y(1227.f), 0.f}, .width = 80,
                                                 .height = 40, .depth = 2, .text = "0", .size = 34, .color = kInk})),
                                  184.f, 80, false);
  part(Aligned(Label(o, {.name = "puzzlesSolvedCaption", .at = {264.f, Y(1227.f), 0.f}, .width = 90, .height = 34,
                         .depth = 2, .text = N_("solved"), .size = 27, .color = kMuted}),
               UI::UITextAlign::Left),
       264.f, 90, true);
  view.puzzlesRowRight_ = 322.f;  // the card's inner edge
  return view;
}

}  // namespace App
