// The scene's layout. Positions are design units with the origin at the
// centre and y up; the comments give the design bands top-down (y down),
// as the art direction counts them.
#include "app/game_scene.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/button_look.h"
#include "app/editor_scene.h"
#include "app/scene_parts.h"
#include "app/game_flow.h"
#include "audio/sound_manager.h"
#include "board/block_item.h"
#include "board/board_controller.h"
#include "board/board_view_builder.h"
#include "board/exit_celebration.h"
#include "board/goal_object_checker.h"
#include "data/settings.h"
#include "diagnostics/fps_display.h"
#include "engine/design_size.h"
#include "engine/mixer.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/game_manager.h"
#include "game/option_popup_dialog.h"
#include "game/star_row.h"
#include "remotelog/remote_debug.h"
#include "screens/game_main_view.h"
#include "screens/game_result_popup_dialog.h"
#include "screens/level_select_view.h"
#include "screens/more_games_dialog.h"
#include "screens/play_code_popup.h"
#include "screens/title_view.h"
#include "ui/box_collider.h"
#include "ui/ui_button.h"
#include "ui/ui_camera.h"
#include "ui/ui_drag_scroll_view.h"
#include "ui/ui_focus.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_scroll_view.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_field.h"
#include "ui/ui_toggle.h"

namespace App {

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using UI::UIColor;

// Panel depths: screens at the back, popups in front of them, the common
// popup in front of the other popups; the ad views stay above 900.
constexpr int kTitleDepth = 10;
constexpr int kLevelSelectDepth = 20;
constexpr int kLevelListDepth = 21;
constexpr int kGameMainDepth = 30;
constexpr int kBoardDepth = 31;
constexpr int kCelebrationDepth = 34;
constexpr int kFlashDepth = 35;
constexpr int kColliderPanelDepth = 40;
constexpr int kResultDepth = 100;
constexpr int kOptionDepth = 110;
constexpr int kMoreGamesDepth = 120;
constexpr int kPlayCodeDepth = 130;
constexpr int kCommonDepth = 200;

// How many design areas wide and high a layer over the whole window is.
constexpr int kCoverWidths = 8;
constexpr int kCoverHeights = 4;

// The layer of the board's cars and its exit trigger.
constexpr int kBoardLayer = 8;

// A full-screen dimming layer that swallows the touches behind a popup.
// A screen of any shape letterboxes the design area, and the bars beside it
// are dimmed (and closing taps taken) too: eight design widths cover a
// window up to 4.5 times wider than high (a 1920 x 1080 one needs 3.2),
// four heights one that much taller than wide.
SceneObject& Dim(SceneObject& parent, const std::string& name, int depth) {
  UI::UISprite& s = Sprite(parent, {.name = name,
                                    .width = kCoverWidths * Engine::kDesignWidth,
                                    .height = kCoverHeights * Engine::kDesignHeight,
                                    .depth = depth,
                                    .color = kDim});
  s.Object().AddComponent<UI::BoxCollider>().FitToWidget();
  return s.Object();
}

// A popup's own object: its panel at `depth`, the dimming layer (named as
// the popup's field calls it) and the card. A card that takes touches keeps
// taps on it from reaching the layer behind, which closes the popup.
struct PopupFrameDef {
  std::string name;
  int depth = 0;
  std::string dimName = "Dim";
  Vector3 cardAt{};
  int cardWidth = 0;
  int cardHeight = 0;
  bool cardTakesTouches = false;
};
struct PopupFrame {
  SceneObject& object;
  SceneObject& dim;
};
PopupFrame BuildPopupFrame(SceneObject& root, const PopupFrameDef& def) {
  SceneObject& o = root.AddChild({.name = def.name});
  Panel(o, def.depth);
  SceneObject& dim = Dim(o, def.dimName, 0);
  SceneObject& card = Sliced(o, {.name = "Card",
                                 .at = def.cardAt,
                                 .width = def.cardWidth,
                                 .height = def.cardHeight,
                                 .depth = 1,
                                 .image = "popup_frame"})
                          .Object();
  if (def.cardTakesTouches) card.AddComponent<UI::BoxCollider>().FitToWidget();
  return {o, dim};
}

// ---- title ------------------------------------------------------------------

TitleView& BuildTitle(SceneObject& root) {
  SceneObject& o = root.AddChild({.name = "TitleView"});
  Panel(o, kTitleDepth);
  Sprite(o, {.name = "Background", .width = 720, .height = 1280, .depth = 0, .image = "background"});
  // Logo: design 170 to 400.
  Sprite(o, {.name = "Logo", .at = {0.f, Y(285.f), 0.f}, .width = 560, .height = 192, .depth = 1, .image = "logo"});
  Label(o, {.name = "Tagline",
            .at = {0.f, Y(430.f), 0.f},
            .width = 640,
            .height = 44,
            .depth = 1,
            .text = "Slide the cars. Free the red one.",
            .size = 32,
            .color = kSoftWhite});
  auto& view = o.AddComponent<TitleView>();
  const std::array<std::pair<const char*, const char*>, 4> levels{
      {{"easyBtn", "Easy"}, {"normalBtn", "Normal"}, {"hardBtn", "Hard"}, {"randomBtn", "Random"}}};
  Engine::ObjectHandle* fields[] = {&view.easyBtn_, &view.normalBtn_, &view.hardBtn_, &view.randomBtn_};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const Button b = MakeButton(o, {.name = levels[i].first,
                                    .at = {0.f, Y(522.f + 118.f * static_cast<float>(i)), 0.f},
                                    .width = 460,
                                    .height = 104,
                                    .depth = 2,
                                    .plate = i == 3 ? "btn_plate_ok" : "btn_plate",
                                    .text = levels[i].second,
                                    .textSize = 48});
    *fields[i] = b.object->GetHandle();
    // The pack's name on the left, its progress on the right: solved of
    // all over the stars earned.
    b.text->Object().SetLocalPosition({-95.f, 0.f, 0.f});
    b.text->SetWidth(240);
    SceneObject& face = *b.text->Object().Parent();
    view.packSolvedLabels_.push_back(H(Label(face, {.name = "packSolvedLabel",
                                                    .at = {120.f, 20.f, 0.f},
                                                    .width = 190,
                                                    .height = 36,
                                                    .depth = 4,
                                                    .text = "0 / 0",
                                                    .size = 30,
                                                    .color = kInk})));
    Sprite(face, {.name = "packStar", .at = {92.f, -22.f, 0.f}, .width = 34, .height = 34, .depth = 4, .image = "star"});
    view.packStarLabels_.push_back(H(Label(face, {.name = "packStarLabel",
                                                  .at = {150.f, -22.f, 0.f},
                                                  .width = 90,
                                                  .height = 36,
                                                  .depth = 4,
                                                  .text = "0",
                                                  .size = 30,
                                                  .color = kInk})));
  }
  // The ways to play outside the packs: design 955 to 1065.
  const float otherY = Y(1010.f);
  const Button daily = MakeButton(o, {.name = "dailyBtn", .at = {-230.f, otherY, 0.f}, .width = 210, .height = 110,
                                      .depth = 2, .caption = "Not played", .captionSize = 26, .text = "Daily",
                                      .textSize = 40});
  view.dailyBtn_ = daily.object->GetHandle();
  view.dailyLineLabel_ = H(*daily.caption);
  view.playCodeBtn_ = MakeButton(o, {.name = "playCodeBtn", .at = {0.f, otherY, 0.f}, .width = 210, .height = 110,
                                     .depth = 2, .text = "Play a code", .textSize = 32})
                          .object->GetHandle();
  view.myPuzzlesBtn_ = MakeButton(o, {.name = "myPuzzlesBtn", .at = {230.f, otherY, 0.f}, .width = 210, .height = 110,
                                      .depth = 2, .text = "My puzzles", .textSize = 32})
                           .object->GetHandle();
  // The small row: design 1095 to 1235.
  const float rowY = Y(1165.f);
  view.optionBtn_ = MakeButton(o, {.name = "optionBtn", .at = {-200.f, rowY, 0.f}, .width = 140, .height = 140,
                                   .depth = 2, .icon = "icon_options", .caption = "Options", .captionSize = 28})
                        .object->GetHandle();
  view.moreGamesBtn_ = MakeButton(o, {.name = "moreGamesBtn", .at = {0.f, rowY, 0.f}, .width = 140, .height = 140,
                                      .depth = 2, .icon = "icon_more", .caption = "More", .captionSize = 28})
                           .object->GetHandle();
  // Another game's store page: it wears the banner's "Ad" tag and no play
  // arrow, so it reads as the promotion it is.
  const Button promo = MakeButton(o, {.name = "promoLinkBtn", .at = {200.f, rowY, 0.f}, .width = 140, .height = 140,
                                      .depth = 2, .icon = "icon_more", .caption = "Parking", .captionSize = 28,
                                      .plate = "btn_plate_ok"});
  view.promoLinkBtn_ = promo.object->GetHandle();
  SceneObject& tag = promo.caption->Object().Parent()->AddChild({.name = "AdTag", .position = {44.f, 58.f, 0.f}});
  tag.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 56, .height = 34, .depth = 5, .color = kInk}});
  Label(tag, {.name = "AdTagLabel", .width = 56, .height = 32, .depth = 6, .text = "Ad", .size = 28, .color = kGold});
  return view;
}

// ---- level select -------------------------------------------------------------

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
                                          .text = "Easy",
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
                                         .plate = "btn_plate_ok", .text = "Unsolved", .textSize = 32});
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
            .text = "your best / fewest moves",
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

// ---- game screen ------------------------------------------------------------

Engine::Template BlockItemTemplate() {
  return {.name = "BlockItem", .build = [](SceneObject& item) {
            CarBody(item, 3);
            item.AddComponent<BlockItem>();
          }};
}

GameMainView& BuildGameMain(SceneObject& root, GameResultPopupDialog& result) {
  SceneObject& o = root.AddChild({.name = "GameMainView"});
  Panel(o, kGameMainDepth);
  Sprite(o, {.name = "Background", .width = 720, .height = 1280, .depth = 0, .image = "background"});
  auto& view = o.AddComponent<GameMainView>();
  view.gameResultPopup_ = H(result);

  // Header: design 120 to 290, three columns.
  SceneObject& header = o.AddChild({.name = "Header"});
  Sliced(header, {.name = "Card",
                  .at = {0.f, Y(205.f), 0.f},
                  .width = 700,
                  .height = 170,
                  .depth = 1,
                  .image = "popup_frame",
                  .color = {1.f, 1.f, 1.f, 0.16f}});
  // The level and the map name a button that shows the map's code: a
  // faint chip that sinks when pressed, with the share mark in its corner.
  const Button share = MakeButton(header, {.name = "shareCodeBtn", .at = {-235.f, Y(205.f), 0.f}, .width = 210,
                                           .height = 150, .depth = 2});
  view.shareCodeBtn_ = share.object->GetHandle();
  auto& shareLook = *share.object->GetComponent<ButtonLook>();
  shareLook.pressedImage.clear();
  shareLook.plate->SetColor({1.f, 1.f, 1.f, 0.14f});
  shareLook.shadow->SetActive(false);
  shareLook.shadow = {};
  SceneObject& chip = *shareLook.face.Get();
  Sprite(chip, {.name = "shareMark", .at = {78.f, 48.f, 0.f}, .width = 40, .height = 40, .depth = 4,
                .image = "icon_share_light", .color = kSoftWhite});
  view.stageLevelNameLabel_ = H(Label(chip, {.name = "stageLevelNameLabel",
                                               .at = {-10.f, 45.f, 0.f},
                                               .width = 150,
                                               .height = 40,
                                               .depth = 4,
                                               .text = "easy",
                                               .size = 34,
                                               .color = kSoftWhite}));
  // The small caption over each of the header's numbers.
  auto headerCaption = [&header](const char* name, float x, const char* text) {
    Label(header, {.name = name, .at = {x, Y(150.f), 0.f}, .width = 220, .height = 34, .depth = 2, .text = text,
                   .size = 28, .color = kSoftWhite});
  };
  view.stageMapNameLabel_ = H(Bold(Label(chip, {.name = "stageMapNameLabel",
                                                  .at = {0.f, -20.f, 0.f},
                                                  .width = 200,
                                                  .height = 76,
                                                  .depth = 4,
                                                  .text = "1",
                                                  .size = 68})));
  headerCaption("MovesCaption", 0.f, "MOVES");
  view.moveCntLabel_ = H(Bold(Label(header, {.name = "moveCntLabel",
                                             .at = {0.f, Y(222.f), 0.f},
                                             .width = 220,
                                             .height = 92,
                                             .depth = 2,
                                             .text = "0",
                                             .size = 84,
                                             .color = kGold})));
  headerCaption("RecordCaption", 235.f, "BEST / MIN");
  view.recordDescLabel_ = H(Bold(Label(header, {.name = "recordDescLabel",
                                                .at = {235.f, Y(194.f), 0.f},
                                                .width = 230,
                                                .height = 50,
                                                .depth = 2,
                                                .text = "-- / 0",
                                                .size = 44})));
  Sliced(
      header,
      {.name = "StarTray", .at = {235.f, Y(248.f), 0.f}, .width = 164, .height = 52, .depth = 2, .image = "star_tray"});
  view.imgStarList_ = Stars(header, {235.f, Y(248.f), 0.f}, 42, 8, 3);

  // Board: design 290 to 1010, the frame exactly the design width.
  const BoardView::BuiltBoard board = BoardView::BuildBoard(o, {.position = {0.f, Y(650.f), 0.f}, .depth = 2});
  SceneObject& cells = *board.cells;
  cells.SetName("BoardController");
  // The board's own layer: the exit's trigger senses only the cars.
  cells.SetLayer(kBoardLayer);
  // The cars are clipped to the cells, so the red car leaving through the
  // exit is gone once it is out instead of leaving its tail in the frame.
  auto& boardPanel = cells.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = kBoardDepth, .clipping = UI::UIClipping::Clip});
  boardPanel.SetBaseClipRegion({330.f, 330.f}, {660.f, 660.f});
  auto& controller = cells.AddComponent<BoardController>();
  controller.prefabBlockItem_ = BlockItemTemplate();
  view.boardController_ = H(controller);
  SceneObject& goal = cells.AddChild({.name = "GoalObjectChecker", .position = {6.5f * 110.f, 2.5f * 110.f, 0.f}});
  goal.AddComponent<UI::BoxCollider>(UI::BoxColliderDef{.size = {100.f, 100.f, 0.f}, .isTrigger = true});
  goal.AddComponent<GoalObjectChecker>();
  // The burst at the exit's gap, in front of the board and outside its clip.
  const Vector3 exitAt = o.InverseTransformPoint(cells.TransformPoint({6.f * 110.f, 2.5f * 110.f, 0.f}));
  SceneObject& burst = o.AddChild({.name = "ExitCelebration", .position = exitAt});
  Panel(burst, kCelebrationDepth);
  controller.celebration_ = H(burst.AddComponent<ExitCelebration>());

  // Controls: design 1020 to 1270. Left and right pairs of rows around the
  // large hint button.
  const float topY = Y(1083.f), bottomY = Y(1205.f);
  auto small = [&](const char* name, Vector3 at, const char* icon, const char* caption, int width = 120,
                   std::vector<Engine::Key> keys = {}) {
    return MakeButton(o, {.name = name, .at = at, .width = width, .height = 112, .depth = 4, .icon = icon,
                          .caption = caption, .captionSize = 28, .keys = std::move(keys)})
        .object->GetHandle();
  };
  view.btnGoToMainMenu_ = small("btnGoToMainMenu", {-290.f, topY, 0.f}, "icon_menu", "Menu");
  view.btnPrevStage_ = small("btnPrevStage", {-160.f, topY, 0.f}, "icon_prev", "Prev");
  view.btnUndo_ = small("btnUndo", {-225.f, bottomY, 0.f}, "icon_undo", "Undo", 250,
                          {Engine::Key::Backspace, Engine::Key::Undo});
  view.btnNextStage_ = small("btnNextStage", {160.f, topY, 0.f}, "icon_next", "Next");
  // Its press only notes that a player would like hint videos (an
  // analytics event): a feature to come, not a free hint.
  view.btnADHint_ = small("btnADHint", {290.f, topY, 0.f}, "icon_lock", "Soon");
  for (const Engine::ObjectHandle* step : {&view.btnPrevStage_, &view.btnNextStage_}) {
    step->Get()->AddComponent<UI::UIInactiveLook>();
  }
  view.btnRetry_ = small("btnRetry", {225.f, bottomY, 0.f}, "icon_restart", "Restart", 250, {Engine::Key::R});
  // The nudge: a gold ring behind the hint button.
  SceneObject& nudge = o.AddChild({.name = "useHint", .position = {0.f, Y(1144.f), 0.f}});
  nudge.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = {.width = 214, .height = 274, .depth = 3, .color = kGold}, .image = "btn_plate"}});
  view.useHint_ = nudge.GetHandle();
  const Button hint = MakeButton(o, {.name = "btnHint", .at = {0.f, Y(1144.f), 0.f}, .width = 170, .height = 230,
                                     .depth = 4, .icon = "icon_hint", .caption = "Hint", .captionSize = 32,
                                     .plate = "btn_plate_ok", .keys = {Engine::Key::H}});
  view.btnHint_ = hint.object->GetHandle();
  // The hint count badge (hidden by the game; kept for its label).
  SceneObject& badge = hint.object->AddChild({.name = "HintBadge", .position = {62.f, 92.f, 0.f}});
  badge.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 48, .height = 48, .depth = 8, .color = kGold}});
  view.labelHintCnt_ =
      H(Label(badge, {.name = "labelHintCnt", .width = 48, .height = 34, .depth = 9, .size = 28, .color = kInk}));

  // The restart flash, over everything of the screen, the board's cars too.
  UI::UISprite& flash =
      Sprite(o, {.name = "resetGameEffect", .width = 720, .height = 1280, .depth = 0, .color = kWhite});
  Panel(flash.Object(), kFlashDepth);
  flash.Object().SetActive(false);
  view.resetGameEffect_ = H(flash);
  // The touch-blocking layer: a panel of its own in front of the screen.
  SceneObject& blocker = o.AddChild({.name = "colliderPanel", .active = false});
  Panel(blocker, kColliderPanelDepth);
  blocker.AddComponent<UI::UIWidget>(UI::UIWidgetDef{.width = 720, .height = 1280});
  blocker.AddComponent<UI::BoxCollider>().FitToWidget();
  view.colliderPanel_ = blocker.GetHandle();
  // On the blocking layer, over the board's top edge: what the wait is.
  SceneObject& note = blocker.AddChild({.name = "hintPlayingNote", .position = {0.f, Y(318.f), 0.f}, .active = false});
  note.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = {.width = 420, .height = 64, .depth = 1, .color = kNoteSlate}, .image = "star_tray"}});
  Label(note, {.name = "hintPlayingLabel",
               .width = 400,
               .height = 40,
               .depth = 2,
               .text = "Showing the hint...",
               .size = 32,
               .color = kWhite});
  view.hintPlayingNote_ = note.GetHandle();
  return view;
}

// ---- popups -----------------------------------------------------------------

GameResultPopupDialog& BuildResult(SceneObject& root) {
  SceneObject& o = BuildPopupFrame(root, {.name = "GameResultPopupDialog",
                                          .depth = kResultDepth,
                                          .cardAt = {0.f, -10.f, 0.f},
                                          .cardWidth = 620,
                                          .cardHeight = 820})
                       .object;
  auto& popup = o.AddComponent<GameResultPopupDialog>();
  Bold(Label(o, {.name = "Title",
                 .at = {0.f, 330.f, 0.f},
                 .width = 540,
                 .height = 70,
                 .depth = 2,
                 .text = "Cleared!",
                 .size = 60,
                 .color = kInk}));
  Sliced(o,
         {.name = "StarTray", .at = {0.f, 200.f, 0.f}, .width = 440, .height = 148, .depth = 2, .image = "star_tray"});
  popup.imgStarList_ = Stars(o, {0.f, 200.f, 0.f}, 120, 16, 3);
  Label(o, {.name = "MovesCaption",
            .at = {-140.f, 90.f, 0.f},
            .width = 240,
            .height = 36,
            .depth = 2,
            .text = "Moves",
            .size = 32,
            .color = kInk});
  popup.labelMovecnt_ = H(Bold(Label(o, {.name = "labelMovecnt",
                                         .at = {-140.f, 20.f, 0.f},
                                         .width = 240,
                                         .height = 84,
                                         .depth = 2,
                                         .text = "0",
                                         .size = 76,
                                         .color = kInk})));
  Label(o, {.name = "MinimumCaption",
            .at = {140.f, 90.f, 0.f},
            .width = 240,
            .height = 36,
            .depth = 2,
            .text = "Minimum",
            .size = 32,
            .color = kInk});
  popup.labelPerfectMoveCnt_ = H(Bold(Label(o, {.name = "labelPerfectMoveCnt",
                                                .at = {140.f, 20.f, 0.f},
                                                .width = 240,
                                                .height = 84,
                                                .depth = 2,
                                                .text = "0",
                                                .size = 76,
                                                .color = kInk})));
  popup.newBestLabel_ = H(Bold(Label(o, {.name = "newBestLabel",
                                         .at = {0.f, -44.f, 0.f},
                                         .width = 400,
                                         .height = 40,
                                         .depth = 2,
                                         .text = "New best!",
                                         .size = 34,
                                         .color = kRecordGreen})));
  popup.newBestLabel_->Object().SetActive(false);
  auto button = [&](const char* name, float x, const char* icon, const char* caption, bool preferred = false) {
    SceneObject* b = MakeButton(o, {.name = name, .at = {x, -140.f, 0.f}, .width = 160, .height = 150, .depth = 3,
                                    .icon = icon, .caption = caption, .captionSize = 28, .preferred = preferred})
                         .object;
    return H(b->AddComponent<UI::UIButton>());
  };
  popup.mainMenuBtn_ = button("mainMenuBtn", -185.f, "icon_menu", "Menu");
  popup.retryMenuBtn_ = button("retryMenuBtn", 0.f, "icon_restart", "Retry");
  popup.nextStageBtn_ = button("nextStageBtn", 185.f, "icon_next", "Next", true);
  const Button promo = MakeButton(o, {.name = "promoBannerBtn", .at = {0.f, -315.f, 0.f}, .width = 520, .height = 100,
                                      .depth = 3, .text = "Try Rail Yard, our train puzzle", .textSize = 30});
  popup.promoBannerBtn_ = H(promo.object->AddComponent<UI::UIButton>());
  return popup;
}

CommonPopupDialog& BuildCommon(SceneObject& root) {
  // The card hugs its text (up to two lines) and the button row.
  SceneObject& o = BuildPopupFrame(root, {.name = "CommonPopupDialog",
                                          .depth = kCommonDepth,
                                          .cardAt = {0.f, 20.f, 0.f},
                                          .cardWidth = 620,
                                          .cardHeight = 400})
                       .object;
  auto& popup = o.AddComponent<CommonPopupDialog>();
  popup.titleLabel_ = H(Bold(Label(o, {.name = "titleLabel",
                                       .at = {0.f, 172.f, 0.f},
                                       .width = 540,
                                       .height = 60,
                                       .depth = 2,
                                       .size = 50,
                                       .color = kInk})));
  popup.mainContentLabel_ = H(Label(o, {.name = "mainContentLabel",
                                        .at = {0.f, 72.f, 0.f},
                                        .width = 540,
                                        .height = 100,
                                        .depth = 2,
                                        .size = 38,
                                        .color = kInk,
                                        .wrap = true}));
  // The button row is scaled 2: the popup's button positions (+-77, -65)
  // then leave a thumb's room between OK and Cancel.
  SceneObject& row = o.AddChild({.name = "Buttons", .position = {0.f, 40.f, 0.f}, .scale = {2.f, 2.f, 1.f}});
  const Button ok = MakeButton(row, {.name = "okBtn", .at = CommonPopupDialog::kOkPosition, .width = 240, .height = 110,
                                     .depth = 3, .plate = "btn_plate_ok", .faceScale = 2.f, .text = "OK", .textSize = 40,
                                     .preferred = true});
  const Button cancel = MakeButton(row, {.name = "cancelBtn", .at = CommonPopupDialog::kCancelPosition, .width = 240,
                                         .height = 110, .depth = 3, .faceScale = 2.f, .text = "Cancel", .textSize = 40});
  popup.okBtn_ = ok.object->GetHandle();
  popup.cancelBtn_ = cancel.object->GetHandle();
  popup.okLabel_ = H(*ok.text);
  popup.cancelLabel_ = H(*cancel.text);
  ok.text->Object().SetName("okLabel");
  cancel.text->Object().SetName("cancelLabel");
  return popup;
}

// Shows a switch's "on" face (its lit plate and icon) while it is on; the
// handlers on the switch belong to the popup, so the look follows the value.
class SwitchLook : public Engine::Component {
 public:
  Engine::Handle<UI::UIToggle> toggle{};
  std::vector<Engine::Handle<UI::UIWidget>> onWidgets{};

 protected:
  void Update() override {
    const UI::UIToggle* t = toggle.Get();
    if (!t) return;
    for (const auto& w : onWidgets) {
      if (UI::UIWidget* widget = w.Get()) widget->SetAlpha(t->Value() ? 1.f : 0.f);
    }
  }
};

void Toggle(SceneObject& parent, const char* name, float y, const char* caption, const char* offIcon,
            const char* onIcon, Engine::Handle<UI::UIToggle>& field) {
  Label(parent, {.name = std::string(name) + "Caption",
                 .at = {-110.f, y, 0.f},
                 .width = 260,
                 .height = 50,
                 .depth = 2,
                 .text = caption,
                 .size = 42,
                 .color = kInk});
  const Button b = MakeButton(parent, {.name = name, .at = {150.f, y, 0.f}, .width = 150, .height = 130, .depth = 3,
                                       .icon = offIcon});
  SceneObject& face = *b.object->GetComponent<ButtonLook>()->face.Get();
  auto& lit = Sliced(face, {.name = "On", .width = 150, .height = 130, .depth = 6, .image = "btn_plate_ok"});
  UI::UISprite& on = Sprite(face, {.name = "OnIcon", .width = 86, .height = 86, .depth = 7, .image = onIcon});
  auto& toggle = b.object->AddComponent<UI::UIToggle>(UI::UIToggleDef{.value = true});
  toggle.SetCheckmark(&lit);
  auto& look = b.object->AddComponent<SwitchLook>();
  look.toggle = H(toggle);
  look.onWidgets = {H<UI::UIWidget>(lit), H<UI::UIWidget>(on)};
  field = H(toggle);
}

// A popup's title: bold ink at the top of its card.
UI::UILabel& PopupTitle(SceneObject& popup, const std::string& text, float y, int width) {
  return Bold(Label(popup, {.name = "Title",
                            .at = {0.f, y, 0.f},
                            .width = width,
                            .height = 64,
                            .depth = 2,
                            .text = text,
                            .size = 54,
                            .color = kInk}));
}

OptionPopupDialog& BuildOptions(SceneObject& root) {
  const PopupFrame frame = BuildPopupFrame(root, {.name = "OptionPopupDialog",
                                                  .depth = kOptionDepth,
                                                  .dimName = "backBG",
                                                  .cardWidth = 600,
                                                  .cardHeight = 760,
                                                  .cardTakesTouches = true});
  SceneObject& o = frame.object;
  auto& popup = o.AddComponent<OptionPopupDialog>();
  popup.backBG_ = frame.dim.GetHandle();
  PopupTitle(o, "Options", 300.f, 520);
  Toggle(o, "bgmToggle", 170.f, "Music", "icon_music_off", "icon_music_on", popup.bgmToggle_);
  Toggle(o, "sfxToggle", 30.f, "Effects", "icon_sound_off", "icon_sound_on", popup.sfxToggle_);
  // Off: slides become short fades, the exit's burst stays in place.
  Toggle(o, "motionToggle", -110.f, "Motion", "icon_cancel", "icon_ok", popup.motionToggle_);
  const Button ok = MakeButton(o, {.name = "okBtn", .at = {0.f, -275.f, 0.f}, .width = 260, .height = 110, .depth = 3,
                                   .plate = "btn_plate_ok", .text = "OK", .textSize = 40, .preferred = true});
  popup.okBtn_ = ok.object->GetHandle();
  return popup;
}

MoreGamesDialog& BuildMoreGames(SceneObject& root) {
  const PopupFrame frame = BuildPopupFrame(root, {.name = "MoreGamesDialog",
                                                  .depth = kMoreGamesDepth,
                                                  .dimName = "backBG",
                                                  .cardWidth = 620,
                                                  .cardHeight = 900,
                                                  .cardTakesTouches = true});
  SceneObject& o = frame.object;
  auto& popup = o.AddComponent<MoreGamesDialog>();
  popup.backBG_ = frame.dim.GetHandle();
  PopupTitle(o, "More Games", 370.f, 540);
  const std::array<std::pair<const char*, const char*>, 3> promos{
      {{"promoImgBtnA", "Rail Yard"}, {"promoImgBtnB", "Harbour"}, {"promoImgBtnC", "Parking Lot"}}};
  Engine::Handle<UI::UIButton>* fields[] = {&popup.promoImgBtnA_, &popup.promoImgBtnB_, &popup.promoImgBtnC_};
  for (std::size_t i = 0; i < promos.size(); ++i) {
    const Button b = MakeButton(o, {.name = promos[i].first, .at = {0.f, 215.f - 165.f * static_cast<float>(i), 0.f},
                                    .width = 520, .height = 140, .depth = 3, .text = promos[i].second, .textSize = 44});
    *fields[i] = H(b.object->AddComponent<UI::UIButton>());
  }
  const Button ok = MakeButton(o, {.name = "okBtn", .at = {0.f, -330.f, 0.f}, .width = 260, .height = 110, .depth = 3,
                                   .plate = "btn_plate_ok", .text = "OK", .textSize = 40, .preferred = true});
  popup.okBtn_ = ok.object->GetHandle();
  return popup;
}

PlayCodePopup& BuildPlayCode(SceneObject& root) {
  const PopupFrame frame = BuildPopupFrame(root, {.name = "PlayCodePopup",
                                                  .depth = kPlayCodeDepth,
                                                  .dimName = "backBG",
                                                  .cardAt = {0.f, 40.f, 0.f},
                                                  .cardWidth = 700,
                                                  .cardHeight = 620,
                                                  .cardTakesTouches = true});
  SceneObject& o = frame.object;
  auto& popup = o.AddComponent<PlayCodePopup>();
  popup.backBG_ = frame.dim.GetHandle();
  PopupTitle(o, "Play a code", 270.f, 560);
  SceneObject& field = o.AddChild({.name = "codeField", .position = {0.f, 150.f, 0.f}});
  // Longer than a code, so that a wrong length is told rather than cut.
  popup.codeField_ = H(field.AddComponent<UI::UITextField>(UI::UITextFieldDef{
      .width = 660,
      .height = 100,
      .depth = 2,
      .hint = "ooooBo ooooBo AAooBo ...",
      .fontSize = 32,
      .minFontSize = 24,
      .padding = 16.f,
      .maxLength = 48,
      .accept = &PlayCodePopup::CodeCharacter,
      .focus = {.preferred = true}}));
  popup.noteLabel_ = H(Label(o, {.name = "noteLabel",
                                 .at = {0.f, 45.f, 0.f},
                                 .width = 600,
                                 .height = 80,
                                 .depth = 2,
                                 .text = PlayCodePopup::kNote,
                                 .size = 28,
                                 .color = kInk,
                                 .wrap = true}));
  popup.pasteBtn_ = MakeButton(o, {.name = "pasteBtn", .at = {0.f, -75.f, 0.f}, .width = 260, .height = 100,
                                   .depth = 3, .text = "Paste", .textSize = 40})
                        .object->GetHandle();
  popup.cancelBtn_ = MakeButton(o, {.name = "cancelBtn", .at = {-150.f, -200.f, 0.f}, .width = 260, .height = 100,
                                    .depth = 3, .text = "Cancel", .textSize = 40})
                         .object->GetHandle();
  popup.playBtn_ = MakeButton(o, {.name = "playBtn", .at = {150.f, -200.f, 0.f}, .width = 260, .height = 100,
                                  .depth = 3, .plate = "btn_plate_ok", .text = "Play", .textSize = 40})
                       .object->GetHandle();
  return popup;
}

}  // namespace

GameSceneDef LoadGameSounds(Engine::Mixer& mixer, const std::filesystem::path& assets) {
  auto load = [&](const char* name) -> Engine::AudioClipRef {
    for (const char* ext : {".ogg", ".wav"}) {
      const std::filesystem::path file = assets / "audio" / (std::string(name) + ext);
      if (std::filesystem::exists(file)) return mixer.LoadClip(name, file.string());
    }
    // Neither is there: the mixer's line names the file looked for.
    return mixer.LoadClip(name, (assets / "audio" / (std::string(name) + ".ogg")).string());
  };
  GameSceneDef def{.music = load("mainBGM"), .click = load("btnClick1")};
  for (const char* name : kEffectClips) {
    if (Engine::AudioClipRef clip = load(name)) def.effects.emplace_back(name, std::move(clip));
  }
  return def;
}

GameFlow& BuildGameScene(Engine::Scene& scene, const GameSceneDef& def) {
  const GameSettings& settings = GameSettings::Current();
  // The forwarder wakes before the game, so it hears the start-up lines.
  SceneObject& debug = scene.CreateObject({.name = "RemoteDebug", .active = false});
  auto& forwarder = debug.AddComponent<RemoteDebug>();
  forwarder.bUse_ = settings.remoteLog.use;
  forwarder.logServerIP_ = settings.remoteLog.ip;
  forwarder.logServerPort_ = settings.remoteLog.port;
  debug.SetActive(true);
  if (settings.showFps) scene.CreateObject({.name = "FPSDisplay"}).AddComponent<FPSDisplay>();

  // Everything is built under an inactive root and woken at once at the
  // end, with every field in place.
  SceneObject& root = scene.CreateObject({.name = "UIRoot", .active = false});
  root.AddComponent<UI::UIRoot>();
  auto& manager = root.AddComponent<GameManager>();
  auto& flow = root.AddComponent<GameFlow>();
  root.AddComponent<Deactivator>();
  root.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
  root.AddChild({.name = "Focus"}).AddComponent<UI::UIFocus>();
  SceneObject& sound = root.AddChild({.name = "SoundManager"});
  SceneObject& bgm = sound.AddChild({.name = "BGM"});
  bgm.AddComponent<Engine::AudioSource>().SetLoop(true);
  SceneObject& once = sound.AddChild({.name = "FXOnce"});
  SceneObject& loop = sound.AddChild({.name = "FXLoop"});
  sound.AddComponent<SoundManager>(
      SoundManager::Def{.bgmRoot = bgm.GetHandle(), .fxOnceRoot = once.GetHandle(), .fxLoopRoot = loop.GetHandle()});

  TitleView& title = BuildTitle(root);
  LevelSelectView& select = BuildLevelSelect(root);
  GameResultPopupDialog& result = BuildResult(root);
  GameMainView& main = BuildGameMain(root, result);
  OptionPopupDialog& options = BuildOptions(root);
  MoreGamesDialog& more = BuildMoreGames(root);
  PlayCodePopup& playCode = BuildPlayCode(root);
  CommonPopupDialog& common = BuildCommon(root);
  BuildOwnPuzzleScreens(root, manager, flow);

  manager.mainBGM_ = def.music ? def.music : Engine::MakeClip({.name = "mainBGM"});
  manager.btnClikFX_ = def.click ? def.click : Engine::MakeClip({.name = "btnClick1"});
  // A clip not loaded (no sound, or no file) is still known by its name,
  // as the click is: playing it plays nothing.
  for (const char* name : kEffectClips) {
    const auto loaded = std::find_if(def.effects.begin(), def.effects.end(), [name](const auto& e) { return e.first == name; });
    manager.effectFX_.emplace_back(name, loaded != def.effects.end() && loaded->second ? loaded->second
                                                                                       : Engine::MakeClip({.name = name}));
  }
  manager.commonPopupDialog_ = H(common);
  manager.optionPopupDialog_ = H(options);
  // Every view shows the one session.
  for (ViewBase* view : std::initializer_list<ViewBase*>{&title, &select, &result, &main, &options, &more, &playCode, &common}) {
    view->gameManager_ = H(manager);
  }
  title.moreGamesDialog_ = H(more);
  flow.gameManager_ = H(manager);
  flow.startScene_ = H(title);
  flow.levelSelectScene_ = H(select);
  flow.gameMainScene_ = H(main);
  flow.moreGamesDialog_ = H(more);
  flow.playCodePopup_ = H(playCode);
  flow.screens_[GameManager::GameState::Title] = H<ScreenView>(title);
  flow.screens_[GameManager::GameState::LevelSelect] = H<ScreenView>(select);
  flow.screens_[GameManager::GameState::InGame] = H<ScreenView>(main);
  // An exception the forwarder reports opens this scene's common popup.
  RemoteDebug::SetPopupOpener([popup = H(common)](const std::string& heading, const std::string& content,
                                                  const std::string& okLabel, std::function<void()> onOk) {
    if (CommonPopupDialog* p = popup.Get()) p->Open().SetTitle(heading).SetMainContent(content).SetOKBtn(okLabel, std::move(onOk));
  });

  root.SetActive(true);
  // The list wakes with its screen; it lays itself out once shown.
  select.mapScrollViewBetterList_->Object().SetActive(true);
  return flow;
}

}  // namespace App
