// Line breaking with the resource metrics and one text run per line.
#include "ui/ui_label.h"

#include "ui/ui_resources.h"

namespace UI {

std::vector<std::string> UILabel::Lines() const { return Lines(UIResources::Get(GetScene())); }

std::vector<std::string> UILabel::Lines(const UIResources& metrics) const {
  std::vector<std::string> lines;
  const float maxWidth = static_cast<float>(Width());
  std::size_t start = 0;
  while (start <= text_.size()) {
    const std::size_t end = std::min(text_.find('\n', start), text_.size());
    const std::string paragraph = text_.substr(start, end - start);
    if (!wrap_ || metrics.StyledTextWidth(paragraph, fontSize_, fontStyle_) <= maxWidth) {
      lines.push_back(paragraph);
    } else {
      std::string line;
      std::size_t pos = 0;
      while (pos <= paragraph.size()) {
        const std::size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
        const std::string word = paragraph.substr(pos, space - pos);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && metrics.StyledTextWidth(candidate, fontSize_, fontStyle_) > maxWidth) {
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
  const float lineHeight = metrics.LineHeight(fontSize_);
  float top = r.YMax();
  for (std::string& line : Lines(metrics)) {
    const float w = metrics.StyledTextWidth(line, fontSize_, fontStyle_);
    float x0 = r.x;
    if (alignment_ == UITextAlign::Center) x0 = r.x + (r.width - w) * 0.5f;
    if (alignment_ == UITextAlign::Right) x0 = r.XMax() - w;
    if (!line.empty()) {
      DrawItem item = MakeItem(DrawKind::Text, context, x0, top - lineHeight, x0 + w, top);
      item.text = std::move(line);
      item.fontSize = fontSize_;
      item.fontStyle = fontStyle_;
      item.align = alignment_;
      out.push_back(std::move(item));
    }
    top -= lineHeight;
  }
}

void SetLabel(const Engine::Handle<UILabel>& label, const std::string& text) {
  if (UILabel* l = label.Get()) l->SetText(text);
}

}  // namespace UI
