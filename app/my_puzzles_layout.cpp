// The My puzzles screen's layout: the player's own puzzles in a list like
// a pack's, each with a picture of its board, with New puzzle and Delete
// under it; and the wiring of both
// screens of one's own puzzles. Positions are design units with the origin
// at the centre and y up; the comments give the design bands top-down.
#include "app/draw_depths.h"
#include "app/scene_parts.h"
#include "app/screen_layouts.h"
#include "app/screen_table.h"
#include "screens/my_puzzles_view.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_scroll_view.h"
#include "ui/ui_sprite.h"

namespace App {

namespace {

// A pack's list item made taller: the picture of the puzzle's board above
// its number, record line and stars, and the mark it wears in delete mode.
Engine::Template PuzzleItemTemplate(int width, int height) {
  Engine::Template item = MapItemTemplate(width, height);
  item.build = [width, height, base = std::move(item.build)](SceneObject& o) {
    base(o);
    SceneObject* face = nullptr;
    for (SceneObject* child : o.Children()) {
      if (child->Name() == "Face") face = child;
    }
    if (!face) return;
    // The lines sit as on a pack's item, in the lower part of the plate.
    const float drop = static_cast<float>(height - 100) * 0.5f;
    for (SceneObject* child : face->Children()) {
      Engine::Vector3 at = child->LocalPosition();
      at.y -= drop;
      child->SetLocalPosition(at);
    }
    face->AddChild({.name = "Thumb", .position = {0.f, drop - 2.f, 0.f},
                    .scale = {MyPuzzleList::kThumbScale, MyPuzzleList::kThumbScale, 1.f}});
    SceneObject& mark = face->AddChild({.name = "DeleteMark",
                                        .position = {static_cast<float>(width) * 0.5f - 30.f,
                                                     static_cast<float>(height) * 0.5f - 28.f, 0.f}});
    mark.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 48, .height = 48, .depth = 6},
                                                    .image = "icon_delete_mark"});
    mark.SetActive(false);
  };
  return item;
}

}  // namespace

MyPuzzlesView& BuildMyPuzzles(SceneObject& root) {
  SceneObject& o = root.AddChild({.name = "MyPuzzlesView"});
  Panel(o, kMyPuzzlesDepth);
  Sprite(o, {.name = "Background", .width = 720, .height = 1280, .depth = 0, .image = "background"});
  auto& view = o.AddComponent<MyPuzzlesView>();
  // Header: design 110 to 270.
  view.backBtn_ = MakeButton(o, {.name = "myPuzzlesBackBtn", .at = {-280.f, Y(175.f), 0.f}, .width = 112,
                                 .height = 112, .depth = 2, .icon = "icon_back"})
                      .object->GetHandle();
  Bold(Label(o, {.name = "myPuzzlesTitle", .at = {0.f, Y(160.f), 0.f}, .width = 400, .height = 70, .depth = 2,
                 .text = N_("My puzzles"), .size = 60}));
  view.countLabel_ = H(Label(o, {.name = "myPuzzlesCountLabel", .at = {0.f, Y(218.f), 0.f}, .width = 400,
                                 .height = 36, .depth = 2, .size = 30, .color = kSoftWhite}));
  UI::UILabel& legend = Label(o, {.name = "recordLegend", .at = {0.f, Y(256.f), 0.f}, .width = 400, .height = 32, .depth = 2,
            .text = N_("your best / fewest moves"), .size = 28, .color = kSoftWhite});
  // The list: design 280 to 1110, four to a row as a pack's list.
  constexpr int kItemWidth = 160;
  constexpr int kItemHeight = 210;
  constexpr int kViewHeight = 830;
  SceneObject& listObject =
      o.AddChild({.name = "myPuzzleList", .position = {0.f, Y(695.f), 0.f}});
  auto& panel = listObject.AddComponent<UI::UIPanel>(
      UI::UIPanelDef{.depth = kMyPuzzlesListDepth, .clipping = UI::UIClipping::Clip});
  panel.SetBaseClipRegion({0.f, 0.f}, {4.f * kItemWidth, static_cast<float>(kViewHeight)});
  listObject.AddComponent<UI::UIScrollView>(UI::UIScrollViewDef{.movement = UI::UIMovement::Vertical});
  auto& list = listObject.AddComponent<MyPuzzleList>(Widgets::UIBetterScrollViewDef{
      .prefabListItem = PuzzleItemTemplate(kItemWidth, kItemHeight),
      .itemBasketRow = 1,
      .itemBasketCol = 4,
      .listItemWidth = kItemWidth,
      .listItemHeight = kItemHeight});
  view.list_ = H(list);
  view.legendLabel_ = H(legend);
  view.emptyLabel_ = H(Label(o, {.name = "myPuzzlesEmptyLabel", .at = {0.f, Y(560.f), 0.f}, .width = 560,
                                 .height = 120, .depth = 2,
                                 .text = N_("No puzzles yet. Build one: cars from the tray, the solver tells you how hard."),
                                 .size = 34, .color = kSoftWhite, .wrap = true}));
  // Design 1135 to 1245.
  view.newBtn_ = MakeButton(o, {.name = "newPuzzleBtn", .at = {-100.f, Y(1190.f), 0.f}, .width = 400, .height = 110,
                                .depth = 2, .plate = "btn_plate_ok", .text = "New puzzle", .textSize = 44,
                                .preferred = true})
                     .object->GetHandle();
  view.deleteBtn_ = MakeButton(o, {.name = "deletePuzzlesBtn", .at = {220.f, Y(1190.f), 0.f}, .width = 200,
                                   .height = 110, .depth = 2, .text = N_("Delete"), .textSize = 36})
                        .object->GetHandle();
  return view;
}

}  // namespace App
