// A widget that draws text: font size, colour, alignment and optional
// wrapping within its width; lines run from the top of its rectangle. A text
// wider than the box (a longer language's words) is drawn smaller, down to
// kFitFloor, and wrapped when two lines at that size fit the box's height.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "ui/ui_widget.h"

namespace UI {

class UIResources;

struct UILabelDef {
  UIWidgetDef widget{};
  std::string text{};
  int fontSize = 30;
  UIFontStyle fontStyle = UIFontStyle::Regular;
  UITextAlign alignment = UITextAlign::Center;
  bool wrap = false;
};

class UILabel : public UIWidget {
 public:
  explicit UILabel(UILabelDef def = {})
      : UIWidget(def.widget), text_(std::move(def.text)), fontSize_(def.fontSize), alignment_(def.alignment),
        wrap_(def.wrap), fontStyle_(def.fontStyle) {}

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size > 0 ? size : 1; }
  UITextAlign Alignment() const { return alignment_; }
  void SetAlignment(UITextAlign alignment) { alignment_ = alignment; }
  UIFontStyle FontStyle() const { return fontStyle_; }
  void SetFontStyle(UIFontStyle style) { fontStyle_ = style; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap) { wrap_ = wrap; }
  // The height a text too wide for one line may take as two, about the
  // box's middle, where the layout leaves room (a button's face); 0: the
  // box's own height.
  int WrapRoom() const { return wrapRoom_; }
  void SetWrapRoom(int height) { wrapRoom_ = height; }

  // The lines as drawn: split at line breaks and, when wrapping, at spaces
  // so each fits the width (a single word wider than that keeps its line).
  std::vector<std::string> Lines() const;

  // 14 CSS pixels on a 360-pixel-wide phone, in design units (720 wide):
  // the smallest a text is drawn to fit. A label set smaller keeps its size.
  static constexpr int kFitFloor = 28;
  // How the text is drawn in its box: the size and wrapping it fits with,
  // its widest line and its lines' height. `fits` is false when even the
  // floor leaves it wider (or, wrapped, taller) than the box.
  struct Fit {
    int fontSize = 0;
    bool wrap = false;
    std::vector<std::string> lines;
    float width = 0.f;
    float height = 0.f;
    bool fits = true;
  };
  Fit Fitted() const;

  void Fill(std::vector<DrawItem>& out, const DrawContext& context) const override;

 private:
  std::vector<std::string> Lines(const UIResources& metrics, int size, bool wrap) const;
  Fit Fitted(const UIResources& metrics) const;
  Fit FitAnew(const UIResources& metrics) const;
  Fit Measure(const UIResources& metrics, int size, bool wrap) const;
  std::string text_;
  // The last fit and what it was made for: a label is drawn every frame.
  struct FitKey {
    const UIResources* metrics = nullptr;
    std::string text;
    int width = 0, height = 0, fontSize = 0, wrapRoom = 0;
    bool wrap = false;
    UIFontStyle style = UIFontStyle::Regular;
    bool operator==(const FitKey&) const = default;
  };
  mutable FitKey fitKey_;
  mutable Fit fit_;
  int fontSize_;
  int wrapRoom_ = 0;
  UITextAlign alignment_;
  bool wrap_;
  UIFontStyle fontStyle_;
};

// The width a box needs for `text` in one line at `fontSize` with `padding`
// on each side, and at least `least`: a tag that grows with its word.
int BoxWidthFor(const Engine::Scene& scene, std::string_view text, int fontSize, int least, int padding);

// Sets the text of the label behind `label`; nothing when it is gone.
void SetLabel(const Engine::Handle<UILabel>& label, const std::string& text);

}  // namespace UI
