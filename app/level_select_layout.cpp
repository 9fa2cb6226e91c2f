// The level select screen's layout: the pack's name and progress, the list
// of its maps and the jumps under it. Positions are design units with the
// origin at the centre and y up; the comments give the design bands
// top-down.
#include "app/draw_depths.h"
#include "app/scene_parts.h"
#include "app/screen_layouts.h"
#include "app/screen_table.h"
#include "screens/level_select_view.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_scroll_view.h"
#include "ui/ui_sprite.h"

namespace App {

LevelSelectView& BuildLevelSelect(SceneObject& root) {
  SceneObject& o = root.AddChild({.name = "LevelSelectView"});
  Panel(o, kLevelSelectDepth);
  Sprite(o, {.name = "Background", .width = 720, .height = 1280, .depth = 0, .image = "background"});
  auto& view = o.AddComponent<LevelSelectView>();
  // Header: design 120 to 240.
  view.backBtn_ = MakeButton(o, {.name = "backBtn", .at = {-280.f, Y(180.f), 0.f}, .width = 112, .height = 112,
                                 .depth = 2, .icon = "icon_back"})
                      .object->GetHandle();
  view.levelNameLabel_ = H(Bold(Label(o, {.name = "levelNameLabel",
                                          .at = {0.f, Y(180.f), 0.f},
                                          .width = 400,
                                          .height = 70,
                                          .depth = 2,
                                          .text = N_("Easy"),
                                          .size = 60})));
  // The list: design 250 to 1150, four maps to a row, 100 high.
  constexpr int kItemWidth = 160;
  constexpr int kItemHeight = 100;
  constexpr int kViewHeight = 900;
  SceneObject& listObject = o.AddChild({.name = "mapScrollViewBetterList", .position = {0.f, Y(700.f), 0.f}, .active = false});
  auto& panel = listObject.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = kLevelListDepth, .clipping = UI::UIClipping::Clip});
  panel.SetBaseClipRegion({0.f, 0.f}, {4.f * kItemWidth, static_cast<float>(kViewHeight)});
  listObject.AddComponent<UI::UIScrollView>(UI::UIScrollViewDef{.movement = UI::UIMovement::Vertical});
  auto& list = listObject.AddComponent<MapScrollViewBetterList>(Widgets::UIBetterScrollViewDef{
      .prefabListItem = MapItemTemplate(kItemWidth, kItemHeight),
      .itemBasketRow = 1,
      .itemBasketCol = 4,
      .listItemWidth = kItemWidth,
      .listItemHeight = kItemHeight});
  view.mapScrollViewBetterList_ = H(list);
  // Jumps: design 1165 to 1265.
  const float jumpY = Y(1215.f);
  // Each jump says the map it goes to; the middle one goes to the first
  // map without a record.
  const Button prev = MakeButton(o, {.name = "prev100Btn", .at = {-240.f, jumpY, 0.f}, .width = 200, .height = 100,
                                     .depth = 2, .icon = "icon_jump_up", .caption = "Map 1", .captionSize = 28});
  const Button next = MakeButton(o, {.name = "next100Btn", .at = {240.f, jumpY, 0.f}, .width = 200, .height = 100,
                                     .depth = 2, .icon = "icon_jump_down", .caption = "Map 101", .captionSize = 28});
  const Button unsolved = MakeButton(o, {.name = "firstUnsolvedBtn", .at = {0.f, jumpY, 0.f}, .width = 240,
                                         .height = 100, .depth = 2, .caption = "Map 1", .captionSize = 28,
                                         .plate = "btn_plate_ok", .text = N_("Unsolved"), .textSize = 32});
  view.prev100Btn_ = prev.object->GetHandle();
  view.next100Btn_ = next.object->GetHandle();
  view.firstUnsolvedBtn_ = unsolved.object->GetHandle();
  view.prev100Caption_ = H(*prev.caption);
  view.next100Caption_ = H(*next.caption);
  view.firstUnsolvedCaption_ = H(*unsolved.caption);
  for (const Button* b : {&prev, &next, &unsolved}) b->object->AddComponent<UI::UIInactiveLook>();
  // What each tile's line "8 / 4" says.
  Label(o, {.name = "recordLegend",
            .at = {0.f, Y(231.f), 0.f},
            .width = 380,
            .height = 32,
            .depth = 2,
            .text = N_("your best / fewest moves"),
            .size = 28,
            .color = kSoftWhite});
  // The pack's progress beside its name: solved of all, the stars earned.
  view.packProgressLabel_ = H(Label(o, {.name = "packProgressLabel",
                                        .at = {268.f, Y(162.f), 0.f},
                                        .width = 170,
                                        .height = 36,
                                        .depth = 2,
                                        .text = "0 / 0",
                                        .size = 30,
                                        .color = kSoftWhite}));
  Sprite(o, {.name = "packStar", .at = {236.f, Y(204.f), 0.f}, .width = 34, .height = 34, .depth = 2, .image = "star"});
  view.packStarLabel_ = H(Label(o, {.name = "packStarLabel",
                                    .at = {292.f, Y(204.f), 0.f},
                                    .width = 90,
                                    .height = 36,
                                    .depth = 2,
                                    .text = "0",
                                    .size = 30,
                                    .color = kSoftWhite}));
  return view;
}

}  // namespace App
