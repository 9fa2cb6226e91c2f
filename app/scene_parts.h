// The pieces every screen of the scene is built from: the palette, the
// design bands, pictures, labels, buttons with their pressed look, the star
// row, the list item of a map and the head every popup shares, each from a
// small def.
#pragma once

#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/i18n/tr.h"
#include "engine/input.h"
#include "engine/object_template.h"
#include "engine/scene_object.h"
#include "engine/vector.h"
#include "ui/ui_types.h"

namespace UI {
class UILabel;
class UIPanel;
class UISlicedSprite;
class UISprite;
struct UIWidgetDef;
}

namespace App {

using Engine::SceneObject;
using Engine::Vector3;
using UI::UIColor;

inline constexpr UIColor kInk{0.133f, 0.133f, 0.133f, 1.f};  // #222
inline constexpr UIColor kWhite{1.f, 1.f, 1.f, 1.f};
inline constexpr UIColor kSoftWhite{0.86f, 0.90f, 0.94f, 1.f};
inline constexpr UIColor kGold{1.f, 0.784f, 0.239f, 1.f};  // #FFC83D
inline constexpr UIColor kDim{0.f, 0.f, 0.f, 0.5f};
// The solved tiles' badge green (#1F7A47): 5.3 : 1 on the popup's paper.
inline constexpr UIColor kRecordGreen{0.122f, 0.478f, 0.278f, 1.f};
inline constexpr UIColor kShadow{0.f, 0.f, 0.f, 0.28f};
inline constexpr UIColor kNoteSlate{1.f, 1.f, 1.f, 0.94f};

// A design-band y (top-down, 0 to 1280) as a scene y.
constexpr float Y(float designY) { return 640.f - designY; }

template <class T>
Engine::Handle<T> H(T& c) {
  return Engine::MakeHandle(c);
}

UI::UIPanel& Panel(SceneObject& o, int depth);

// A picture: where it sits in its parent, its size, its drawing depth within
// its panel, its image and tint.
struct SpriteDef {
  std::string name;
  Vector3 at{};
  int width = 0;
  int height = 0;
  int depth = 0;
  std::string image{};
  UIColor color = kWhite;
};

// A line (or, wrapped, a block) of text; a text marked in the catalogue is
// shown in the player's language.
struct LabelDef {
  std::string name;
  Vector3 at{};
  int width = 0;
  int height = 0;
  int depth = 0;
  std::string text{};
  int size = 30;
  UIColor color = kWhite;
  bool wrap = false;
};

UI::UIWidgetDef WidgetOf(int width, int height, int depth, UIColor color);
UI::UISprite& Sprite(SceneObject& parent, const SpriteDef& def);
// The same picture drawn as nine pieces, so its corners keep their size.
UI::UISlicedSprite& Sliced(SceneObject& parent, const SpriteDef& def);
UI::UILabel& Label(SceneObject& parent, const LabelDef& def);
// Numbers and titles are set in bold.
UI::UILabel& Bold(UI::UILabel& label);

struct ButtonDef {
  std::string name;
  Vector3 at{};
  int width = 120;
  int height = 120;
  int depth = 1;
  std::string icon{};
  std::string caption{};
  int captionSize = 30;
  std::string plate = "btn_plate";
  // Parents scaled up (the common popup's button row) hand the face back
  // at its true size.
  float faceScale = 1.f;
  // A label on the plate instead of an icon.
  std::string text{};
  int textSize = 40;
  // Keys that press it from anywhere on its screen, and whether the focus
  // lands on it first.
  std::vector<Engine::Key> keys{};
  bool preferred = false;
};

struct Button {
  SceneObject* object = nullptr;
  UI::UILabel* text = nullptr;
  UI::UILabel* caption = nullptr;
};

// A plate with an icon (or a text) and an optional caption under it; the
// object itself takes the touches and shows the pressed look.
Button MakeButton(SceneObject& parent, const ButtonDef& def);

// Three star images in a row named "Stars", lit by StarRow.
std::vector<Engine::Handle<UI::UISprite>> Stars(SceneObject& parent, Vector3 at, int size, int gap, int depth);

// A car on a board: its picture at `depth` (lowest-left pivot, the image
// set later), the box it is touched by, first in Tab order, and the shadow
// under it ("Lift", hidden) that shows it lifted while held or focused.
void CarBody(SceneObject& car, int depth);

// One map of a list: its number, its record line and its stars on a plate
// that shows solved maps apart (MapScrollViewItem).
Engine::Template MapItemTemplate(int width, int height);

// A full-screen dimming layer that swallows the touches behind a popup.
SceneObject& Dim(SceneObject& parent, const std::string& name, int depth);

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
PopupFrame BuildPopupFrame(SceneObject& root, const PopupFrameDef& def);

// A popup's title: bold ink at the top of its card.
struct PopupTitleDef {
  std::string name = "Title";
  std::string text{};
  float y = 0.f;
  int width = 0;
  int height = 64;
  int size = 54;
};
UI::UILabel& PopupTitle(SceneObject& popup, const PopupTitleDef& def);

struct PopupDef {
  PopupFrameDef frame;
  PopupTitleDef title;
};
template <class T>
struct Popup {
  SceneObject& object;
  T& popup;
  UI::UILabel& title;
};

// The head every popup shares: the frame, the popup's component, its
// dimming layer as the one whose tap closes it (for a popup that closes
// so), and the title.
template <class T>
Popup<T> BuildPopup(SceneObject& root, const PopupDef& def) {
  const PopupFrame frame = BuildPopupFrame(root, def.frame);
  T& popup = frame.object.AddComponent<T>();
  if constexpr (requires { popup.backBG_ = frame.dim.GetHandle(); }) popup.backBG_ = frame.dim.GetHandle();
  UI::UILabel& title = PopupTitle(frame.object, def.title);
  return {frame.object, popup, title};
}

}  // namespace App
