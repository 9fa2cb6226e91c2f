// The editor's layout: the verdict over the board, the board, the tray of
// shapes and the row of buttons. Positions are design units with the origin
// at the centre and y up; the comments give the design bands top-down.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/button_look.h"
#include "app/draw_depths.h"
#include "app/scene_parts.h"
#include "app/screen_layouts.h"
#include "app/screen_table.h"
#include "board/board_view_builder.h"
#include "screens/editor_view.h"
#include "ui/ui_focus.h"
#include "ui/ui_accessible.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"

namespace App {

namespace {

// Beyond the car: the selection's plate reaches 8, the ring's own frame is
// 10 wide; 2 between them.
constexpr float kFocusRingPadding = 20.f;

// A placed car of the editor.
Engine::Template EditorCarTemplate() {
  return {.name = "EditorCar", .build = [](SceneObject& car) {
            CarBody(car, 4);
            // The keyboard's ring stands clear outside the selection's
            // plate, so a car both chosen and focused shows both.
            if (auto* focus = car.GetComponent<UI::UIFocusable>()) focus->SetRingPadding(kFocusRingPadding);
            // The selection: a gold plate just larger than the car, behind it.
            SceneObject& ring = car.AddChild({.name = "Selected", .position = {-8.f, -8.f, 0.f}, .active = false});
            ring.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
                .sprite = {.widget = {.depth = 3, .pivot = UI::UIPivot::BottomLeft, .color = kGold},
                           .image = "btn_plate"}});
            car.AddComponent<EditorPiece>();
          }};
}

}  // namespace

EditorView& BuildEditor(SceneObject& root) {
  SceneObject& o = root.AddChild({.name = "EditorView"});
  Panel(o, kEditorDepth);
  Sprite(o, {.name = "Background", .width = 720, .height = 1280, .depth = 0, .image = "background"});
  auto& view = o.AddComponent<EditorView>();
  const Engine::Handle<EditorView> self = H(view);

  // Header: design 110 to 290; the verdict beside the back button, the
  // note (a reason, the code) across the screen under it.
  view.backBtn_ = MakeButton(o, {.name = "editorBackBtn", .at = {-290.f, Y(172.f), 0.f}, .width = 112,
                                 .height = 112, .depth = 2, .icon = "icon_back"})
                      .object->GetHandle();
  view.titleLabel_ = H(Label(o, {.name = "editorTitleLabel", .at = {55.f, Y(136.f), 0.f}, .width = 560,
                                 .height = 34, .depth = 2, .text = N_("New puzzle"), .size = 30, .color = kSoftWhite}));
  view.feedbackLabel_ = H(Bold(Label(o, {.name = "editorFeedbackLabel", .at = {55.f, Y(184.f), 0.f}, .width = 560,
                                         .height = 56, .depth = 2, .size = 46, .color = kGold})));
  view.idleLabel_ = H(Label(o, {.name = "editorIdleLabel", .at = {55.f, Y(232.f), 0.f}, .width = 560,
                                .height = 36, .depth = 2, .size = 30, .color = kSoftWhite}));
  view.noteLabel_ = H(Label(o, {.name = "editorNoteLabel", .at = {0.f, Y(270.f), 0.f}, .width = 700,
                                .height = 34, .depth = 2, .size = 28, .color = kWhite}));

  // Board: design 290 to 1010, as on the game screen.
  const BoardView::BuiltBoard board = BoardView::BuildBoard(o, {.position = {0.f, Y(650.f), 0.f}, .depth = 2});
  board.board->SetName("editorBoard");
  view.cells_ = board.cells->GetHandle();
  view.prefabPiece_ = EditorCarTemplate();

  // Tray: design 1020 to 1135, a car and a truck each way, drawn small.
  struct TrayDef {
    const char* name;
    Data::Block::Type type;
    int len;
    const char* spoken;  // its name for a screen reader
  };
  constexpr std::array<TrayDef, 4> tray{{{"trayCarH", Data::Block::Type::Horizontal, 2, N_("New car, lying across")},
                                         {"trayCarV", Data::Block::Type::Vertical, 2, N_("New car, standing up")},
                                         {"trayTruckH", Data::Block::Type::Horizontal, 3, N_("New truck, lying across")},
                                         {"trayTruckV", Data::Block::Type::Vertical, 3, N_("New truck, standing up")}}};
  for (std::size_t i = 0; i < tray.size(); ++i) {
    const Button slot = MakeButton(o, {.name = tray[i].name, .at = {-270.f + 180.f * static_cast<float>(i), Y(1078.f), 0.f},
                                       .width = 165, .height = 116, .depth = 2});
    slot.object->AddComponent<UI::UIAccessible>(UI::UIAccessibleDef{.name = Engine::Tr(tray[i].spoken)});
    auto& piece = slot.object->AddComponent<EditorPiece>();
    piece.trayType_ = tray[i].type;
    piece.trayLen_ = tray[i].len;
    piece.editor_ = self;
    // The shape in the first car colour, centred on the plate.
    const Data::Block shape(0, 0, tray[i].type, tray[i].len, 1, false);
    const Engine::Vector2 size = BoardView::BlockSize(shape);
    SceneObject& face = *slot.object->GetComponent<ButtonLook>()->face.Get();
    Sprite(face, {.name = "Shape", .width = static_cast<int>(size.x * EditorView::kTrayScale),
                  .height = static_cast<int>(size.y * EditorView::kTrayScale), .depth = 4,
                  .image = BoardView::BlockImage(shape)});
  }

  // Buttons: design 1150 to 1262.
  const float rowY = Y(1206.f);
  auto button = [&](const char* name, float x, const char* text, std::string plate = "btn_plate",
                    std::vector<Engine::Key> keys = {}) {
    const Button b = MakeButton(o, {.name = name, .at = {x, rowY, 0.f}, .width = 136, .height = 112, .depth = 2,
                                    .plate = std::move(plate), .text = text, .textSize = 28, .keys = std::move(keys)});
    b.object->AddComponent<UI::UIInactiveLook>();
    return b.object->GetHandle();
  };
  view.turnBtn_ = button("editorTurnBtn", -288.f, N_("Turn"), "btn_plate", {Engine::Key::R});
  view.removeBtn_ = button("editorRemoveBtn", -144.f, N_("Remove"), "btn_plate", {Engine::Key::Backspace});
  view.playBtn_ = button("editorPlayBtn", 0.f, N_("Play"), "btn_plate_ok");
  view.saveBtn_ = button("editorSaveBtn", 144.f, N_("Save"));
  view.shareBtn_ = button("editorShareBtn", 288.f, N_("Share"));
  return view;
}

}  // namespace App
