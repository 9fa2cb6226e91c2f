// Line breaking with the resource metrics and one text run per line.
#include "ui/ui_label.h"

#include <algorithm>
#include <cmath>

#include "ui/ui_resources.h"

namespace UI {

// Chooses the size and line breaks that let a label's text fit its box, then emits a draw item for
// each line that has text. The public queries and Fill all go through Fitted, so what a caller
// measures is what is drawn. Fitted answers from a cache or lets FitAnew try sizes; FitAnew judges
// each with Measure, which breaks the text through Lines.
std::vector<std::string> UILabel::Lines() const { return Fitted().lines; }

UILabel::Fit UILabel::Fitted() const { return Fitted(UIResources::Get(GetScene())); }

UILabel::Fit UILabel::Measure(const UIResources& metrics, int size, bool wrap) const {
  Fit fit{.fontSize = size, .wrap = wrap, .lines = Lines(metrics, size, wrap)};
  for (const std::string& line : fit.lines) fit.width = std::max(fit.width, metrics.StyledTextWidth(line, size, fontStyle_));
  fit.height = metrics.LineHeight(size) * static_cast<float>(fit.lines.size());
  const float boxWidth = static_cast<float>(Width());
  // A box is as high as its one line was laid out to be: only a second
  // line (wrapped) is held to its height.
  const float room = static_cast<float>(std::max(Height(), wrapRoom_));
  // Only wrapping forced by the fitting is held to the height; a label set to wrap may run past
  // its box.
  const bool tooTall = fit.lines.size() > 1 && wrap && !wrap_ && fit.height > room + 0.5f;
  fit.fits = (boxWidth <= 0.f || fit.width <= boxWidth + 0.5f) && !tooTall;
  return fit;
}

UILabel::Fit UILabel::Fitted(const UIResources& metrics) const {
  // Whatever changes the measuring must be in this key, or a stale fit is drawn. Alignment is left
  // out because it only shifts lines in Fill.
  FitKey key{.metrics = &metrics, .text = text_, .width = Width(), .height = Height(), .fontSize = fontSize_, .wrapRoom = wrapRoom_,
             .wrap = wrap_, .style = fontStyle_};
  // A font size of 0 marks a fit that was never made.
  if (key == fitKey_ && fit_.fontSize > 0) return fit_;
  fit_ = FitAnew(metrics);
  fitKey_ = std::move(key);
  return fit_;
}

UILabel::Fit UILabel::FitAnew(const UIResources& metrics) const {
  Fit fit = Measure(metrics, fontSize_, wrap_);
  if (fit.fits || text_.empty()) return fit;
  // Smaller, a point at a time from where the width says it would fit.
  const int floor = std::min(fontSize_, kFitFloor);
  // At size 40, a text 400 wide in a box of 300 starts at 30. The divisor is above zero, since an
  // unfit first measure is wider than its box.
  int size = std::max(floor, std::min(fontSize_ - 1, static_cast<int>(static_cast<float>(fontSize_) *
                                                                      static_cast<float>(Width()) / fit.width)));
  for (;; --size) {
    Fit smaller = Measure(metrics, size, wrap_);
    if (smaller.fits || size <= floor) {
      fit = std::move(smaller);
      break;
    }
  }
  if (fit.fits || wrap_) return fit;
  // Still too wide at the floor: two lines, where the box is high enough.
  for (int tried = std::max(floor, fontSize_ / 2); tried >= floor; --tried) {
    // Size 70 tries 35 down to 28; size 40 tries only 28.
    Fit wrapped = Measure(metrics, tried, true);
    if (wrapped.fits) return wrapped;
  }
  // Nothing fitted, so the floor-size text stays unwrapped and overflows, with fits false.
  return fit;
}

std::vector<std::string> UILabel::Lines(const UIResources& metrics, int size, bool wrap) const {
  std::vector<std::string> lines;
  const float maxWidth = static_cast<float>(Width());
  std::size_t start = 0;
  // The <= gives an empty text one empty line, and "a\n" a second, empty one.
  while (start <= text_.size()) {
    const std::size_t end = std::min(text_.find('\n', start), text_.size());
    const std::string paragraph = text_.substr(start, end - start);
    if (!wrap || metrics.StyledTextWidth(paragraph, size, fontStyle_) <= maxWidth) {
      lines.push_back(paragraph);
    } else {
      std::string line;
      std::size_t pos = 0;
      while (pos <= paragraph.size()) {
        const std::size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
        const std::string word = paragraph.substr(pos, space - pos);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A first word is taken whatever its width, so an overlong word never leaves an empty line
        // before it.
        if (!line.empty() && metrics.StyledTextWidth(candidate, size, fontStyle_) > maxWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        pos = space + 1;
      }
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

void UILabel::Fill(std::vector<DrawItem>& out, const DrawContext& context) const {
  if (text_.empty()) return;
  const UIResources& metrics = UIResources::Get(GetScene());
  const UIRect r = LocalRect();
  // This is a copy, so moving its strings out below leaves the cached lines whole.
  Fit fit = Fitted(metrics);
  const int size = fit.fontSize;
  const float lineHeight = metrics.LineHeight(size);
  float top = r.YMax();
  // A shrunken single line keeps the middle of the line it replaces; two
  // lines made to fit stand in the middle of the box.
  if (size != fontSize_ && fit.lines.size() == 1) top -= (metrics.LineHeight(fontSize_) - lineHeight) * 0.5f;
  if (fit.wrap && !wrap_) top = r.y + r.height * 0.5f + fit.height * 0.5f;
  for (std::string& line : fit.lines) {
    const float w = metrics.StyledTextWidth(line, size, fontStyle_);
    float x0 = r.x;
    if (alignment_ == UITextAlign::Center) x0 = r.x + (r.width - w) * 0.5f;
    if (alignment_ == UITextAlign::Right) x0 = r.XMax() - w;
    // An empty line draws nothing but still takes its height.
    if (!line.empty()) {
      DrawItem item = MakeItem(DrawKind::Text, context, x0, top - lineHeight, x0 + w, top);
      item.text = std::move(line);
      item.fontSize = size;
      item.fontStyle = fontStyle_;
      item.align = alignment_;
      out.push_back(std::move(item));
    }
    top -= lineHeight;
  }
}

int BoxWidthFor(const Engine::Scene& scene, std::string_view text, int fontSize, int least, int padding) {
  const float width = UIResources::Get(scene).StyledTextWidth(text, fontSize, UIFontStyle::Regular);
  // Rounded up so the text is never cut short: 41.2 with padding 10 gives 62.
  return std::max(least, static_cast<int>(std::ceil(width)) + 2 * padding);
}

void SetLabel(const Engine::Handle<UILabel>& label, const std::string& text) {
  if (UILabel* l = label.Get()) l->SetText(text);
}

}  // namespace UI
