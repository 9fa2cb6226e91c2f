// A widget that draws text: font size, colour, alignment and optional
// wrapping within its width; lines run from the top of its rectangle.
#pragma once

#include <string>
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

  // The lines as drawn: split at line breaks and, when wrapping, at spaces
  // so each fits the width (a single word wider than that keeps its line).
  std::vector<std::string> Lines() const;

  void Fill(std::vector<DrawItem>& out, const DrawContext& context) const override;

 private:
  std::vector<std::string> Lines(const UIResources& metrics) const;
  std::string text_;
  int fontSize_;
  UITextAlign alignment_;
  bool wrap_;
  UIFontStyle fontStyle_;
};

// Sets the text of the label behind `label`; nothing when it is gone.
void SetLabel(const Engine::Handle<UILabel>& label, const std::string& text);

}  // namespace UI
