// The popups that belong to no one screen: the common popup (a question or
// a message), the options, more games and play a code. Positions are design
// units with the origin at the centre and y up.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/button_look.h"
#include "app/draw_depths.h"
#include "app/scene_parts.h"
#include "app/screen_layouts.h"
#include "game/common_popup_dialog.h"
#include "game/option_popup_dialog.h"
#include "screens/more_games_dialog.h"
#include "screens/move_progress_popup.h"
#include "screens/play_code_popup.h"
#include "ui/ui_accessible.h"
#include "ui/ui_button.h"
#include "ui/ui_label.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_field.h"
#include "ui/ui_toggle.h"

namespace App {

namespace {

// Shows a switch's "on" face (its lit plate and icon) while it is on; the
// handlers on the switch belong to the popup, so the look follows the value.
class SwitchLook : public Engine::Component {
 public:
  // The switch whose value drives the look. It is held as a handle and looked up again on each
  // Update, so once the switch is gone the look simply stops changing.
  Engine::Handle<UI::UIToggle> toggle{};
  // The widgets that make up the lit face, held as their common base type so that a sliced plate
  // and a plain icon fit in one list. Toggle fills it with exactly these two.
  std::vector<Engine::Handle<UI::UIWidget>> onWidgets{};

 protected:
  // Polls the value instead of listening for changes, so a value set from code shows at the next
  // update just as a tap does. Only the alpha moves, 1 for on and 0 for off: the widgets' objects
  // stay active and keep their place. A widget that no longer exists is skipped, and the others
  // still follow.
  void Update() override {
    const UI::UIToggle* t = toggle.Get();
    if (!t) return;
    for (const auto& w : onWidgets) {
      if (UI::UIWidget* widget = w.Get()) widget->SetAlpha(t->Value() ? 1.f : 0.f);
    }
  }
};

// Builds one option row, a caption on the left and a switch centred at x 150, both at height y.
// The row is an ordinary MakeButton button with a UIToggle and a SwitchLook added to the same
// object, and the handle to the toggle goes out through field, which is a member of the popup
// being built. The off icon comes before the on icon in the arguments.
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
  // The button itself carries the off icon on its normal plate. This face stays drawn in both
  // states, since SwitchLook touches only the lit widgets.
  const Button b = MakeButton(parent, {.name = name, .at = {150.f, y, 0.f}, .width = 150, .height = 130, .depth = 3,
                                       .icon = offIcon});
  // The lit widgets hang under the button's face, not under the button, so they move and scale
  // with it. This relies on MakeButton having attached a ButtonLook whose face is alive.
  SceneObject& face = *b.object->GetComponent<ButtonLook>()->face.Get();
  // The same 150 by 130 as the button, so that when lit it covers the whole plate and the off icon
  // on it. The on icon at depth 7 has to stay above this plate at depth 6.
  auto& lit = Sliced(face, {.name = "On", .width = 150, .height = 130, .depth = 6, .image = "btn_plate_ok"});
  UI::UISprite& on = Sprite(face, {.name = "OnIcon", .width = 86, .height = 86, .depth = 7, .image = onIcon});
  // The switch starts on, and SwitchLook shows that until another value is set.
  auto& toggle = b.object->AddComponent<UI::UIToggle>(UI::UIToggleDef{.value = true});
  toggle.SetCheckmark(&lit);
  auto& look = b.object->AddComponent<SwitchLook>();
  look.toggle = H(toggle);
  // The handles are made as UIWidget explicitly, because the two widgets have different types and
  // the list takes only the base.
  look.onWidgets = {H<UI::UIWidget>(lit), H<UI::UIWidget>(on)};
  field = H(toggle);
}

}  // namespace

// Builds the shared question or message box. All three buttons are created here at their
// three-button or two-button positions, and the popup gets handles to the buttons, their labels
// and two of the plates, so it can reword and rearrange them for each use. The title has no text
// here for the same reason. The returned reference is to a component living under root, so it is
// valid only as long as that object is.
CommonPopupDialog& BuildCommon(SceneObject& root) {
  // The card hugs its text (up to two lines) and the button row.
  const Popup<CommonPopupDialog> head = BuildPopup<CommonPopupDialog>(
      root, {.frame = {.name = "CommonPopupDialog",
                       .depth = kCommonDepth,
                       .cardAt = {0.f, 20.f, 0.f},
                       .cardWidth = 620,
                       .cardHeight = 400},
             .title = {.name = "titleLabel", .y = 172.f, .width = 540, .height = 60, .size = 50}});
  SceneObject& o = head.object;
  CommonPopupDialog& popup = head.popup;
  popup.titleLabel_ = H(head.title);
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
  // The row's offset and scale apply to the button positions: y -65 becomes 40 + 2 * -65 = -90,
  // and x of 77 either way becomes 154, which puts the two centres 308 apart. Changing the row's
  // scale therefore moves the buttons as well.
  const Button ok = MakeButton(row, {.name = "okBtn", .at = CommonPopupDialog::kOkPosition, .width = 240, .height = 110,
                                     .depth = 3, .plate = "btn_plate_ok", .faceScale = 2.f, .text = N_("OK"), .textSize = 40,
                                     .preferred = true});
  const Button cancel = MakeButton(row, {.name = "cancelBtn", .at = CommonPopupDialog::kCancelPosition, .width = 240,
                                         .height = 110, .depth = 3, .faceScale = 2.f, .text = N_("Cancel"), .textSize = 40});
  const Button middle = MakeButton(row, {.name = "middleBtn", .at = CommonPopupDialog::kThreeMiddlePosition,
                                         .width = 240, .height = 110, .depth = 3, .faceScale = 2.f, .text = N_("More"),
                                         .textSize = 40});
  // The text objects get names of their own, so that a path ending in middleLabel, okLabel or
  // cancelLabel picks out one caption.
  middle.text->Object().SetName("middleLabel");
  popup.middleBtn_ = middle.object->GetHandle();
  popup.middleLabel_ = H(*middle.text);
  popup.okBtn_ = ok.object->GetHandle();
  popup.cancelBtn_ = cancel.object->GetHandle();
  // The plate is taken from the ButtonLook on the button, where it is already a handle and needs
  // no H(). The middle button's plate is not kept, only its object and label.
  popup.okPlate_ = ok.object->GetComponent<ButtonLook>()->plate;
  popup.cancelPlate_ = cancel.object->GetComponent<ButtonLook>()->plate;
  popup.okLabel_ = H(*ok.text);
  popup.cancelLabel_ = H(*cancel.text);
  ok.text->Object().SetName("okLabel");
  cancel.text->Object().SetName("cancelLabel");
  return popup;
}

// Builds the options as rows 140 apart, from y 240 down to -320, with OK a little further below at
// -470. The card is 1040 high around y -90 and so spans 430 to -610; a new row needs a taller card
// or a closer pitch. Switches are 130 high, which leaves 10 between neighbours.
OptionPopupDialog& BuildOptions(SceneObject& root) {
  const Popup<OptionPopupDialog> head = BuildPopup<OptionPopupDialog>(
      root, {.frame = {.name = "OptionPopupDialog",
                       .depth = kOptionDepth,
                       .dimName = "backBG",
                       // Grown downwards for the language and Move progress rows.
                       .cardAt = {0.f, -90.f, 0.f},
                       .cardWidth = 600,
                       .cardHeight = 1040,
                       .cardTakesTouches = true},
             .title = {.text = N_("Options"), .y = 370.f, .width = 520}});
  SceneObject& o = head.object;
  OptionPopupDialog& popup = head.popup;
  // Toggle writes straight into the popup's handle, so each call has to name the member that
  // matches its caption.
  Toggle(o, "bgmToggle", 240.f, N_("Music"), "icon_music_off", "icon_music_on", popup.bgmToggle_);
  Toggle(o, "sfxToggle", 100.f, N_("Effects"), "icon_sound_off", "icon_sound_on", popup.sfxToggle_);
  // Off: slides become short fades, the exit's burst stays in place.
  Toggle(o, "motionToggle", -40.f, N_("Motion"), "icon_cancel", "icon_ok", popup.motionToggle_);
  // The language: its caption, and a button that names the one in use and
  // moves to the next.
  Label(o, {.name = "languageBtnCaption",
            .at = {-150.f, -180.f, 0.f},
            .width = 220,
            .height = 50,
            .depth = 2,
            .text = N_("Language"),
            .size = 42,
            .color = kInk});
  // English is only the text the button is built with. The popup keeps the button's object and no
  // separate handle to its text, unlike the captions in BuildMoveProgress.
  popup.languageBtn_ = MakeButton(o, {.name = "languageBtn", .at = {140.f, -180.f, 0.f}, .width = 250, .height = 110,
                                      .depth = 3, .text = N_("English"), .textSize = 32})
                           .object->GetHandle();
  popup.moveProgressBtn_ = MakeButton(o, {.name = "moveProgressBtn", .at = {0.f, -320.f, 0.f}, .width = 460,
                                          .height = 110, .depth = 3, .text = N_("Move progress"), .textSize = 40})
                               .object->GetHandle();
  const Button ok = MakeButton(o, {.name = "okBtn", .at = {0.f, -470.f, 0.f}, .width = 260, .height = 110, .depth = 3,
                                   .plate = "btn_plate_ok", .text = N_("OK"), .textSize = 40, .preferred = true});
  popup.okBtn_ = ok.object->GetHandle();
  return popup;
}

// Builds the list of three promoted games over an OK button. The card's position is left at its
// default here, while the other popups in this namespace place theirs.
MoreGamesDialog& BuildMoreGames(SceneObject& root) {
  const Popup<MoreGamesDialog> head = BuildPopup<MoreGamesDialog>(
      root, {.frame = {.name = "MoreGamesDialog",
                       .depth = kMoreGamesDepth,
                       .dimName = "backBG",
                       .cardWidth = 620,
                       .cardHeight = 900,
                       .cardTakesTouches = true},
             .title = {.text = N_("More Games"), .y = 370.f, .width = 540}});
  SceneObject& o = head.object;
  MoreGamesDialog& popup = head.popup;
  // Object name and caption of each game, top to bottom. The order must match fields below,
  // because the loop pairs the two by index; adding a game means extending both.
  const std::array<std::pair<const char*, const char*>, 3> promos{
      {{"promoImgBtnA", N_("Rail Yard")}, {"promoImgBtnB", N_("Harbour")}, {"promoImgBtnC", N_("Parking Lot")}}};
  Engine::Handle<UI::UIButton>* fields[] = {&popup.promoImgBtnA_, &popup.promoImgBtnB_, &popup.promoImgBtnC_};
  for (std::size_t i = 0; i < promos.size(); ++i) {
    // The pitch of 165 puts the centres at y 215, 50 and -115, and with a height of 140 leaves 25
    // between buttons. A UIButton is then added to each, and its handle is what the popup stores,
    // where the other buttons are stored as object handles.
    const Button b = MakeButton(o, {.name = promos[i].first, .at = {0.f, 215.f - 165.f * static_cast<float>(i), 0.f},
                                    .width = 520, .height = 140, .depth = 3, .text = promos[i].second, .textSize = 44});
    *fields[i] = H(b.object->AddComponent<UI::UIButton>());
  }
  // Its top edge is at -275, 90 below the last game's bottom edge at -185, which sets it apart
  // from the list.
  const Button ok = MakeButton(o, {.name = "okBtn", .at = {0.f, -330.f, 0.f}, .width = 260, .height = 110, .depth = 3,
                                   .plate = "btn_plate_ok", .text = N_("OK"), .textSize = 40, .preferred = true});
  popup.okBtn_ = ok.object->GetHandle();
  return popup;
}

// Builds the code entry top-down: field, note, Paste, then Cancel and Play side by side. The card
// spans y 350 to -270.
PlayCodePopup& BuildPlayCode(SceneObject& root) {
  const Popup<PlayCodePopup> head = BuildPopup<PlayCodePopup>(
      root, {.frame = {.name = "PlayCodePopup",
                       .depth = kPlayCodeDepth,
                       .dimName = "backBG",
                       .cardAt = {0.f, 40.f, 0.f},
                       .cardWidth = 700,
                       .cardHeight = 620,
                       .cardTakesTouches = true},
             .title = {.text = N_("Play a code"), .y = 270.f, .width = 560}});
  SceneObject& o = head.object;
  PlayCodePopup& popup = head.popup;
  // The field is the preferred focus of this popup, so none of the buttons below is marked
  // preferred. Input is filtered by PlayCodePopup::CodeCharacter.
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
  field.AddComponent<UI::UIAccessible>(UI::UIAccessibleDef{.role = UI::AccessRole::TextField, .name = "Puzzle code"});
  // Starts with the standard note, and the handle lets the popup put another message in its place.
  // The box is 80 high and wraps, so a longer message needs room above Paste, whose top edge is at
  // -25.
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
                                   .depth = 3, .text = N_("Paste"), .textSize = 40})
                        .object->GetHandle();
  // Cancel and Play sit at x -150 and 150 with a width of 260, which leaves 40 between them.
  popup.cancelBtn_ = MakeButton(o, {.name = "cancelBtn", .at = {-150.f, -200.f, 0.f}, .width = 260, .height = 100,
                                    .depth = 3, .text = N_("Cancel"), .textSize = 40})
                         .object->GetHandle();
  popup.playBtn_ = MakeButton(o, {.name = "playBtn", .at = {150.f, -200.f, 0.f}, .width = 260, .height = 100,
                                  .depth = 3, .plate = "btn_plate_ok", .text = "Play", .textSize = 40})
                       .object->GetHandle();
  return popup;
}

// Builds both directions of a move on one card: copying a link or saving a file above the heading,
// taking progress in below it.
MoveProgressPopup& BuildMoveProgress(SceneObject& root) {
  const Popup<MoveProgressPopup> head = BuildPopup<MoveProgressPopup>(
      root, {.frame = {.name = "MoveProgressPopup",
                       .depth = kMoveProgressDepth,
                       .dimName = "backBG",
                       .cardAt = {0.f, -20.f, 0.f},
                       .cardWidth = 680,
                       .cardHeight = 1040,
                       .cardTakesTouches = true},
             .title = {.text = N_("Move progress"), .y = 430.f, .width = 580}});
  SceneObject& o = head.object;
  MoveProgressPopup& popup = head.popup;
  Label(o, {.name = "introLabel",
            .at = {0.f, 345.f, 0.f},
            .width = 600,
            .height = 90,
            .depth = 2,
            .text = N_("Your records, daily streak and puzzles, on another device. No account needed."),
            .size = 30,
            .color = kInk,
            .wrap = true});
  // The caption is named and kept along with the button, here and for the file and Take in
  // buttons, so the popup can change the wording while the button stays the same object.
  const Button link = MakeButton(o, {.name = "linkBtn", .at = {0.f, 235.f, 0.f}, .width = 560, .height = 110,
                                     .depth = 3, .plate = "btn_plate_ok", .text = N_("Copy a link"), .textSize = 40,
                                     .preferred = true});
  link.text->Object().SetName("linkLabel");
  popup.linkBtn_ = link.object->GetHandle();
  popup.linkLabel_ = H(*link.text);
  const Button file = MakeButton(o, {.name = "fileBtn", .at = {0.f, 115.f, 0.f}, .width = 560, .height = 110,
                                     .depth = 3, .text = N_("Save to a file"), .textSize = 40});
  file.text->Object().SetName("fileLabel");
  popup.fileBtn_ = file.object->GetHandle();
  popup.fileLabel_ = H(*file.text);
  Label(o, {.name = "takeInHeading",
            .at = {0.f, 15.f, 0.f},
            .width = 600,
            .height = 60,
            .depth = 2,
            .text = N_("From another device"),
            .size = 38,
            .color = kInk});
  // The limit of 65,536 characters, against 48 for a puzzle code, leaves room for a link that
  // carries the progress itself after the #, as the hint shows. The preferred focus stays on the
  // link button above, not on this field.
  SceneObject& field = o.AddChild({.name = "linkField", .position = {0.f, -75.f, 0.f}});
  popup.linkField_ = H(field.AddComponent<UI::UITextField>(UI::UITextFieldDef{
      .width = 600,
      .height = 100,
      .depth = 2,
      .hint = "https://...#progress=...",
      .fontSize = 30,
      .minFontSize = 22,
      .padding = 16.f,
      .maxLength = 65'536,
      .accept = &MoveProgressPopup::LinkCharacter}));
  field.AddComponent<UI::UIAccessible>(UI::UIAccessibleDef{.role = UI::AccessRole::TextField, .name = Engine::Tr("Progress link")});
  popup.noteLabel_ = H(Label(o, {.name = "noteLabel",
                                 .at = {0.f, -175.f, 0.f},
                                 .width = 600,
                                 .height = 90,
                                 .depth = 2,
                                 .text = MoveProgressPopup::kNote,
                                 .size = 30,
                                 .color = kInk,
                                 .wrap = true}));
  // Paste and Take in share a row: 270 wide at x -145 and 145, they leave 20 between them.
  popup.pasteBtn_ = MakeButton(o, {.name = "pasteBtn", .at = {-145.f, -295.f, 0.f}, .width = 270, .height = 100,
                                   .depth = 3, .text = N_("Paste"), .textSize = 40})
                        .object->GetHandle();
  const Button takeIn = MakeButton(o, {.name = "takeInBtn", .at = {145.f, -295.f, 0.f}, .width = 270, .height = 100,
                                       .depth = 3, .plate = "btn_plate_ok", .text = N_("Take in"), .textSize = 40});
  takeIn.text->Object().SetName("takeInLabel");
  popup.takeInBtn_ = takeIn.object->GetHandle();
  popup.takeInLabel_ = H(*takeIn.text);
  // The lowest control: its bottom edge at -475 keeps 65 clear of the card's edge at -540.
  popup.closeBtn_ = MakeButton(o, {.name = "closeBtn", .at = {0.f, -425.f, 0.f}, .width = 260, .height = 100,
                                   .depth = 3, .text = N_("Close"), .textSize = 40})
                        .object->GetHandle();
  return popup;
}

}  // namespace App
