// The scene's shared pieces: pictures, labels, buttons, stars, map items,
// the popups' frame and title.
#include "app/scene_parts.h"

#include <algorithm>

#include "app/button_look.h"
#include "engine/design_size.h"
#include "game/star_row.h"
#include "screens/level_select_view.h"
#include "ui/box_collider.h"
#include "ui/ui_drag_scroll_view.h"
#include "ui/ui_focus.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"

namespace App {

// Builds pieces of the scene by adding child objects under a given parent, giving them UI
// components and returning references or handles, so a layout can go on filling them. Sprite,
// Sliced and Label each turn a def into one child with one widget, and the buttons, star rows, map
// items and popups are put together largely from them. Depths are passed down and raised by small
// steps, so the order of drawing inside a piece follows from the one depth its caller chose.
UI::UIPanel& Panel(SceneObject& o, int depth) { return o.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = depth}); }

// Leaves the pivot and the other fields of the widget at their defaults; a piece that needs
// another pivot, as CarBody does, fills its widget def itself.
UI::UIWidgetDef WidgetOf(int width, int height, int depth, UIColor color) {
  return {.width = width, .height = height, .depth = depth, .color = color};
}

UI::UISprite& Sprite(SceneObject& parent, const SpriteDef& def) {
  SceneObject& o = parent.AddChild({.name = def.name, .position = def.at});
  return o.AddComponent<UI::UISprite>(
      UI::UISpriteDef{.widget = WidgetOf(def.width, def.height, def.depth, def.color), .image = def.image});
}

UI::UISlicedSprite& Sliced(SceneObject& parent, const SpriteDef& def) {
  SceneObject& o = parent.AddChild({.name = def.name, .position = def.at});
  return o.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = WidgetOf(def.width, def.height, def.depth, def.color), .image = def.image}});
}

// The text goes through Engine::Tr here, as the label is built, so callers pass the catalogue's
// text and not a translated one.
UI::UILabel& Label(SceneObject& parent, const LabelDef& def) {
  SceneObject& o = parent.AddChild({.name = def.name, .position = def.at});
  return o.AddComponent<UI::UILabel>(UI::UILabelDef{.widget = WidgetOf(def.width, def.height, def.depth, def.color),
                                                    .text = Engine::Tr(def.text.c_str()),
                                                    .fontSize = def.size,
                                                    .wrap = def.wrap});
}

// Hands back the label it was given, so it can wrap a Label call in place, as PopupTitle does.
UI::UILabel& Bold(UI::UILabel& label) {
  label.SetFontStyle(UI::UIFontStyle::Bold);
  return label;
}

// The root object carries the collider, the focus and the look, while all that is drawn hangs
// under its Shadow and Face children. The text and caption pointers of the result stay null when
// the def leaves those strings empty, so check them before use.
Button MakeButton(SceneObject& parent, const ButtonDef& def) {
  Button out;
  SceneObject& o = parent.AddChild({.name = def.name, .position = def.at});
  out.object = &o;
  // Cancels a parent scaled by faceScale, which must not be zero. With faceScale 1.25 and width
  // 120 the collider is 96 wide here, and 120 again once the parent's scale is applied.
  const float inv = 1.f / def.faceScale;
  o.AddComponent<UI::BoxCollider>(UI::BoxColliderDef{
      .size = {static_cast<float>(def.width) * inv, static_cast<float>(def.height) * inv, 0.f}});
  o.AddComponent<UI::UIFocusable>(UI::UIFocusableDef{.preferred = def.preferred, .shortcuts = def.keys});
  // The child's scale does not reach its own position, so the drop of 6 is multiplied by inv as
  // well. A button takes three depths: the shadow at def.depth, the plate one above, and the icon
  // and words two above.
  SceneObject& shadow = o.AddChild({.name = "Shadow", .position = {0.f, -6.f * inv, 0.f}, .scale = {inv, inv, 1.f}});
  shadow.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = {.width = def.width, .height = def.height, .depth = def.depth, .color = kShadow},
                 .image = def.plate}});
  SceneObject& face = o.AddChild({.name = "Face", .scale = {inv, inv, 1.f}});
  auto& plate = face.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = {.width = def.width, .height = def.height, .depth = def.depth + 1}, .image = def.plate}});
  // The room a caption needs, which lifts the icon and the text off the centre. A caption of size
  // 30 gives 18, so the icon rises by 14.4 and the text by 7.2; without a caption both stay
  // centred.
  const float captionRoom = def.caption.empty() ? 0.f : static_cast<float>(def.captionSize) * 0.6f;
  if (!def.icon.empty()) {
    // A square cut from the plate's shorter side: a 120 by 120 button gets an icon of 76, or 62
    // above a caption. The shorter side has to be larger than the margin taken off, or the side is
    // not positive.
    const int side = std::min(def.width, def.height) - (def.caption.empty() ? 44 : 58);
    Sprite(face, {.name = "Icon",
                  .at = {0.f, captionRoom * 0.8f, 0.f},
                  .width = side,
                  .height = side,
                  .depth = def.depth + 2,
                  .image = def.icon});
  }
  // Wrapping gets the plate's height less 16 only when the words have the face to themselves; an
  // icon or a caption would lie in that room.
  if (!def.text.empty()) {
    out.text = &Label(face, {.name = "Text",
                             .at = {0.f, captionRoom * 0.4f, 0.f},
                             .width = def.width - 12,
                             .height = def.textSize + 8,
                             .depth = def.depth + 2,
                             .text = def.text,
                             .size = def.textSize,
                             .color = kInk});
    // A longer language's words may take two lines of the face.
    if (def.icon.empty() && def.caption.empty()) out.text->SetWrapRoom(def.height - 16);
    // The default text size of 40 is bold already; only smaller words stay regular.
    if (def.textSize >= 40) Bold(*out.text);
  }
  if (!def.caption.empty()) {
    // Placed from the plate's bottom edge: at height 120 and size 30 the centre is at -60 + 18 +
    // 14 = -28, and the 36-high box ends 14 above the edge.
    out.caption = &Label(face, {.name = "Caption",
                                .at = {0.f, -static_cast<float>(def.height) * 0.5f + captionRoom + 14.f, 0.f},
                                .width = def.width - 4,
                                .height = def.captionSize + 6,
                                .depth = def.depth + 2,
                                .text = def.caption,
                                .size = def.captionSize,
                                .color = kInk});
  }
  auto& look = o.AddComponent<ButtonLook>();
  look.face = face.GetHandle();
  // Naming the base type makes a plain sprite handle out of the sliced plate, which is the type
  // this field is given in MapItemTemplate too.
  look.plate = H<UI::UISprite>(plate);
  look.shadow = shadow.GetHandle();
  look.pressedImage = "btn_plate_pressed";
  return out;
}

// The row is centred on `at`, with the handles in order from left to right. Size 18 and gap 2 put
// the stars at x -20, 0 and 20.
std::vector<Engine::Handle<UI::UISprite>> Stars(SceneObject& parent, Vector3 at, int size, int gap, int depth) {
  std::vector<Engine::Handle<UI::UISprite>> out;
  SceneObject& row = parent.AddChild({.name = "Stars", .position = at});
  for (int i = 0; i < 3; ++i) {
    const float x = static_cast<float>((i - 1) * (size + gap));
    out.push_back(H(Sprite(row, {.name = "star" + std::to_string(i),
                                 .at = {x, 0.f, 0.f},
                                 .width = size,
                                 .height = size,
                                 .depth = depth,
                                 .image = StarRow::kEmptyImage,
                                 .color = StarRow::kEmptyTint})));
  }
  return out;
}

void CarBody(SceneObject& car, int depth) {
  // With this pivot the car's position is its lower left corner, not its centre. The size and the
  // image are not set here.
  car.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.depth = depth, .pivot = UI::UIPivot::BottomLeft}});
  car.AddComponent<UI::BoxCollider>();
  // The cars are one block of the focus: Tab walks them all where the
  // board stands on the page, and an arrow never takes the focus off it.
  car.AddComponent<UI::UIFocusable>(UI::UIFocusableDef{.group = 1});
  // Lies one depth under the car's picture and is shifted right and down, so it shows past those
  // two edges once activated. Keep depth - 1 free for it.
  SceneObject& lift = car.AddChild({.name = "Lift", .position = {7.f, -9.f, 0.f}, .active = false});
  lift.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = {.depth = depth - 1, .pivot = UI::UIPivot::BottomLeft, .color = {0.f, 0.f, 0.f, 0.38f}},
                 .image = "btn_plate"}});
}

// Returns a recipe, not an object: the lambda runs later, on an item made elsewhere, so it
// captures the two sizes by value.
Engine::Template MapItemTemplate(int width, int height) {
  return {.name = "MapScrollViewItem", .build = [width, height](SceneObject& item) {
            item.AddComponent<UI::BoxCollider>(
                UI::BoxColliderDef{.size = {static_cast<float>(width - 8), static_cast<float>(height - 8), 0.f}});
            item.AddComponent<UI::UIDragScrollView>();
            item.AddComponent<UI::UIFocusable>();
            auto& shown = item.AddComponent<MapScrollViewItem>();
            SceneObject& face = item.AddChild({.name = "Face"});
            // A height of 94 gives the 92-high plate, reaching 46 up and down from the centre. The
            // rows below have fixed y offsets, so another height means placing them anew.
            auto& plate = face.AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
                .sprite = {.widget = {.width = width - 10, .height = height - 2, .depth = 1}, .image = "list_item"}});
            shown.plate_ = H<UI::UISprite>(plate);
            // Inside the 92-high plate: the number, the record line, then
            // the stars in their tray, all clear of the plate's edges.
            shown.nameLabel_ = H(Bold(Label(face, {.name = "nameLabel",
                                                   .at = {0.f, 27.f, 0.f},
                                                   .width = width - 56,
                                                   .height = 38,
                                                   .depth = 2,
                                                   .size = 34,
                                                   .color = kInk})));
            shown.descLabel_ = H(Label(face, {.name = "descLabel",
                                              .at = {0.f, -2.f, 0.f},
                                              .width = width - 20,
                                              .height = 32,
                                              .depth = 2,
                                              .size = 28,
                                              .color = kInk}));
            // Reaches from -41 to -19, which leaves 5 above the bottom edge of a 92-high plate.
            Sliced(face, {.name = "StarTray",
                          .at = {0.f, -30.f, 0.f},
                          .width = 66,
                          .height = 22,
                          .depth = 2,
                          .image = "star_tray"});
            // Same centre as the tray and one depth above it; the row is 3 * 18 + 2 * 2 = 58 wide,
            // 4 short of the tray's 66 on either side.
            shown.imgStarList_ = Stars(face, {0.f, -30.f, 0.f}, 18, 2, 3);
            // A record made with a hint: a small bulb in the plate's top
            // right corner, clear of the number.
            UI::UISprite& bulb = Sprite(face, {.name = "HintMark",
                                               .at = {static_cast<float>(width) * 0.5f - 27.f,
                                                      static_cast<float>(height) * 0.5f - 22.f, 0.f},
                                               .width = 30,
                                               .height = 30,
                                               .depth = 4,
                                               .image = "icon_hint_mark"});
            bulb.Object().SetActive(false);
            // The handle is to the object, not the sprite, because the mark is hidden by the
            // object's active flag.
            shown.hintMark_ = bulb.Object().GetHandle();
            auto& look = item.AddComponent<ButtonLook>();
            look.face = face.GetHandle();
            look.plate = H<UI::UISprite>(plate);
          }};
}

namespace {

// How many design areas wide and high a layer over the whole window is.
constexpr int kCoverWidths = 8;
constexpr int kCoverHeights = 4;

}  // namespace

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
  // Added after the sprite, since the collider takes its size from that widget; the area that
  // takes touches then matches the dimmed one.
  s.Object().AddComponent<UI::BoxCollider>().FitToWidget();
  return s.Object();
}

// Inside the popup's own panel the dimming layer has depth 0, the card 1 and the title 2, so a
// popup's further content belongs at 2 or above. def.depth places the panel itself.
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

// The parent is the popup's object, not the card, so def.y counts from the popup's origin: moving
// the card with cardAt leaves the title where it was.
UI::UILabel& PopupTitle(SceneObject& popup, const PopupTitleDef& def) {
  return Bold(Label(popup, {.name = def.name,
                            .at = {0.f, def.y, 0.f},
                            .width = def.width,
                            .height = def.height,
                            .depth = 2,
                            .text = def.text,
                            .size = def.size,
                            .color = kInk}));
}

}  // namespace App
