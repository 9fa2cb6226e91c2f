// A nine-slice sprite: the image's corners keep their size at any widget
// size, its edges stretch along one axis and its centre along both, so
// rounded buttons and popup cards stay round.
#pragma once

#include "ui/ui_sprite.h"

namespace UI {

struct UISlicedSpriteDef {
  UISpriteDef sprite{};
  // Borders in design units; all zero takes the image's own (from the
  // resources), and an image without borders draws as a plain sprite.
  UIBorder border{};
  // Without the centre only the frame is drawn.
  bool fillCenter = true;
};

class UISlicedSprite : public UISprite {
 public:
  explicit UISlicedSprite(UISlicedSpriteDef def = {})
      : UISprite(std::move(def.sprite)), border_(def.border), fillCenter_(def.fillCenter) {}

  UIBorder Border() const { return border_; }
  void SetBorder(UIBorder border) { border_ = border; }
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool fill) { fillCenter_ = fill; }
  // The borders in use: the set ones, else the image's.
  UIBorder EffectiveBorder() const;

  // Up to nine image quads; a widget narrower (or lower) than its two
  // borders shrinks them in proportion so they still meet.
  void Fill(std::vector<DrawItem>& out, const DrawContext& context) const override;

 private:
  UIBorder border_;
  bool fillCenter_;
};

}  // namespace UI
