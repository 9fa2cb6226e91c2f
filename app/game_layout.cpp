// The game screen's layout: the header with the map's name, count and
// record, the board, the row of controls and the layers over them, and the
// result popup a solve opens. Positions are design units with the origin at
// the centre and y up; the comments give the design bands top-down.
#include <string>
#include <utility>
#include <vector>

#include "app/button_look.h"
#include "app/draw_depths.h"
#include "app/scene_parts.h"
#include "app/screen_layouts.h"
#include "app/screen_table.h"
#include "board/block_item.h"
#include "board/board_controller.h"
#include "board/board_view_builder.h"
#include "board/exit_celebration.h"
#include "board/goal_object_checker.h"
#include "screens/game_main_view.h"
#include "screens/game_result_popup_dialog.h"
#include "ui/box_collider.h"
#include "ui/ui_button.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"

namespace App {

namespace {

// The layer of the board's cars and its exit trigger.
constexpr int kBoardLayer = 8;

Engine::Template BlockItemTemplate() {
  return {.name = "BlockItem", .build = [](SceneObject& item) {
            CarBody(item, 3);
            item.AddComponent<BlockItem>();
          }};
}

void BuildGameHeader(SceneObject& o, GameMainView& view) {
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
  headerCaption("MovesCaption", 0.f, N_("MOVES"));
  view.moveCntLabel_ = H(Bold(Label(header, {.name = "moveCntLabel",
                                             .at = {0.f, Y(222.f), 0.f},
                                             .width = 220,
                                             .height = 92,
                                             .depth = 2,
                                             .text = "0",
                                             .size = 84,
                                             .color = kGold})));
  headerCaption("RecordCaption", 235.f, N_("BEST / MIN"));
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
}

void BuildGameBoard(SceneObject& o, GameMainView& view) {
  // Board: design 301 to 999, centred in the band of 290 to 1010, 11
  // units in from each side so the exit's gap stands clear of the edge.
  const BoardView::BuiltBoard board =
      BoardView::BuildBoard(o, {.position = {0.f, Y(650.f), 0.f}, .depth = 2, .scale = kGameBoardScale});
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
}

void BuildGameControls(SceneObject& o, GameMainView& view) {
  // Controls: design 1020 to 1270. Left and right pairs of rows around the
  // large hint button.
  const float topY = Y(1083.f), bottomY = Y(1205.f);
  auto small = [&](const char* name, Vector3 at, const char* icon, const char* caption, int width = 120,
                   std::vector<Engine::Key> keys = {}) {
    return MakeButton(o, {.name = name, .at = at, .width = width, .height = 112, .depth = 4, .icon = icon,
                          .caption = caption, .captionSize = 28, .keys = std::move(keys)})
        .object->GetHandle();
  };
  view.btnGoToMainMenu_ = small("btnGoToMainMenu", {-290.f, topY, 0.f}, "icon_menu", N_("Menu"));
  view.btnPrevStage_ = small("btnPrevStage", {-160.f, topY, 0.f}, "icon_prev", N_("Prev"));
  view.btnUndo_ = small("btnUndo", {-225.f, bottomY, 0.f}, "icon_undo", N_("Undo"), 250,
                          {Engine::Key::Backspace, Engine::Key::Undo});
  view.btnNextStage_ = small("btnNextStage", {160.f, topY, 0.f}, "icon_next", N_("Next"));
  // Its press only notes that a player would like hint videos (an
  // analytics event): a feature to come, not a free hint.
  view.btnADHint_ = small("btnADHint", {290.f, topY, 0.f}, "icon_lock", N_("Soon"));
  for (const Engine::ObjectHandle* step : {&view.btnPrevStage_, &view.btnNextStage_}) {
    step->Get()->AddComponent<UI::UIInactiveLook>();
  }
  view.btnRetry_ = small("btnRetry", {225.f, bottomY, 0.f}, "icon_restart", N_("Restart"), 250, {Engine::Key::R});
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
}

// What lies over the screen: the restart flash and the layer that blocks
// touches while the board plays on its own.
void BuildGameOverlays(SceneObject& o, GameMainView& view) {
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
               .text = N_("Showing the hint..."),
               .size = 32,
               .color = kWhite});
  view.hintPlayingNote_ = note.GetHandle();
}

}  // namespace

GameMainView& BuildGameMain(SceneObject& root, GameResultPopupDialog& result) {
  SceneObject& o = root.AddChild({.name = "GameMainView"});
  Panel(o, kGameMainDepth);
  Sprite(o, {.name = "Background", .width = 720, .height = 1280, .depth = 0, .image = "background"});
  auto& view = o.AddComponent<GameMainView>();
  view.gameResultPopup_ = H(result);
  BuildGameHeader(o, view);
  BuildGameBoard(o, view);
  BuildGameControls(o, view);
  BuildGameOverlays(o, view);
  return view;
}

GameMainView& BuildGameScreen(SceneObject& root) { return BuildGameMain(root, BuildResult(root)); }

GameResultPopupDialog& BuildResult(SceneObject& root) {
  const Popup<GameResultPopupDialog> head = BuildPopup<GameResultPopupDialog>(
      root, {.frame = {.name = "GameResultPopupDialog",
                       .depth = kResultDepth,
                       .cardAt = {0.f, -10.f, 0.f},
                       .cardWidth = 620,
                       .cardHeight = 820},
             .title = {.text = N_("Cleared!"), .y = 330.f, .width = 540, .height = 70, .size = 60}});
  SceneObject& o = head.object;
  GameResultPopupDialog& popup = head.popup;
  Sliced(o,
         {.name = "StarTray", .at = {0.f, 200.f, 0.f}, .width = 440, .height = 148, .depth = 2, .image = "star_tray"});
  popup.imgStarList_ = Stars(o, {0.f, 200.f, 0.f}, 120, 16, 3);
  Label(o, {.name = "MovesCaption",
            .at = {-140.f, 90.f, 0.f},
            .width = 240,
            .height = 36,
            .depth = 2,
            .text = N_("Moves"),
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
            .text = N_("Minimum"),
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
                                         .at = {0.f, -38.f, 0.f},
                                         .width = 400,
                                         .height = 40,
                                         .depth = 2,
                                         .text = N_("New best!"),
                                         .size = 34,
                                         .color = kRecordGreen})));
  popup.newBestLabel_->Object().SetActive(false);
  // Under it, after a daily: the streak and what tomorrow brings.
  popup.dailyLineLabel_ = H(Label(o, {.name = "dailyLineLabel",
                                      .at = {0.f, -74.f, 0.f},
                                      .width = 560,
                                      .height = 34,
                                      .depth = 2,
                                      .size = 28,
                                      .color = kInk}));
  popup.dailyLineLabel_->Object().SetActive(false);
  auto button = [&](const char* name, float x, const char* icon, const char* caption, bool preferred = false) {
    SceneObject* b = MakeButton(o, {.name = name, .at = {x, -172.f, 0.f}, .width = 160, .height = 150, .depth = 3,
                                    .icon = icon, .caption = caption, .captionSize = 28, .preferred = preferred})
                         .object;
    return H(b->AddComponent<UI::UIButton>());
  };
  popup.mainMenuBtn_ = button("mainMenuBtn", -185.f, "icon_menu", N_("Menu"));
  popup.retryMenuBtn_ = button("retryMenuBtn", 0.f, "icon_restart", N_("Retry"));
  popup.nextStageBtn_ = button("nextStageBtn", 185.f, "icon_next", N_("Next"), true);
  const Button promo = MakeButton(o, {.name = "promoBannerBtn", .at = {0.f, -335.f, 0.f}, .width = 520, .height = 100,
                                      .depth = 3, .text = N_("Try Rail Yard, our train puzzle"), .textSize = 30});
  popup.promoBannerBtn_ = H(promo.object->AddComponent<UI::UIButton>());
  return popup;
}

}  // namespace App
