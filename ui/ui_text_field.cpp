// The text field's plate, label and caret, its editing and its place in
// the keyboard focus.
#include "ui/ui_text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/backend.h"
#include "engine/clipboard.h"
#include "engine/log/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "ui/box_collider.h"
#include "ui/ui_camera.h"
#include "ui/ui_label.h"
#include "ui/ui_pixel_layout.h"
#include "ui/ui_resources.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"

namespace UI {

namespace {

// Lies above U+10FFFF, so no decoded character can equal it and a plain comparison is enough to
// refuse it.
constexpr char32_t kInvalid = 0xFFFFFFFFu;

// The code point at `at` and its length in bytes; kInvalid (length 1) for
// a byte that starts no well-formed sequence (overlong forms, surrogates
// and values past U+10FFFF included).
char32_t DecodeAt(std::string_view s, std::size_t at, std::size_t& length) {
  // Bytes are read unsigned: where char is signed, 0xC3 would be negative and the range test below
  // would take it for ASCII.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(at);
  length = 1;
  if (b0 < 0x80) return b0;
  std::size_t n = 0;
  char32_t c = 0;
  char32_t least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return kInvalid;
  }
  // A sequence cut short by the end of the text is refused before its missing bytes are read.
  if (at + n > s.size()) return kInvalid;
  for (std::size_t i = 1; i < n; ++i) {
    // The length is still 1 here, so the caller resumes at the very next byte: in C3 41 only C3 is
    // dropped and the A is kept.
    if ((byte(at + i) & 0xC0) != 0x80) return kInvalid;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // A value below the least for its length is an overlong form: C0 80 decodes to 0, under 0x80.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalid;
  length = n;
  return c;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// The start of the character before byte `at` (0 stays 0).
std::size_t PreviousStart(std::string_view s, std::size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}

// The start of the character after the one at byte `at`.
std::size_t NextStart(std::string_view s, std::size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
  return at;
}

std::size_t CodePoints(std::string_view s) {
  // The text only ever holds well-formed UTF-8: every lead byte counts.
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

}  // namespace

UITextField::UITextField(UITextFieldDef def) : def_(std::move(def)) {
  // The inner max keeps the clamp's bounds in order, which std::clamp requires: a font size of 0
  // gives the range 1 to 1.
  def_.minFontSize = std::clamp(def_.minFontSize, 1, std::max(1, def_.fontSize));
  // The starting text passes the same filter and limit as typing. No label exists yet, so the
  // refresh inside does nothing and Awake shows the text later.
  Insert(def_.text);
}

std::size_t UITextField::Length() const { return CodePoints(text_); }

bool UITextField::Accepts(char32_t c) const {
  if (c == kInvalid || IsControl(c)) return false;
  return !def_.accept || def_.accept(c);
}

bool UITextField::Insert(std::string_view text) {
  std::size_t room = def_.maxLength > Length() ? def_.maxLength - Length() : 0;
  bool added = false;
  for (std::size_t at = 0, length = 1; at < text.size() && room > 0; at += length) {
    const char32_t c = DecodeAt(text, at, length);
    if (!Accepts(c)) continue;
    text_.insert(caretAt_, text.substr(at, length));
    caretAt_ += length;
    --room;
    added = true;
  }
  if (added) Refresh();
  return added;
}

bool UITextField::DeleteBack() {
  if (caretAt_ == 0) return false;
  const std::size_t at = PreviousStart(text_, caretAt_);
  text_.erase(at, caretAt_ - at);
  caretAt_ = at;
  Refresh();
  return true;
}

std::size_t UITextField::CaretIndex() const { return CodePoints(std::string_view(text_).substr(0, caretAt_)); }

bool UITextField::MoveCaret(int characters) {
  const std::size_t from = caretAt_;
  for (; characters < 0 && caretAt_ > 0; ++characters) caretAt_ = PreviousStart(text_, caretAt_);
  for (; characters > 0 && caretAt_ < text_.size(); --characters) caretAt_ = NextStart(text_, caretAt_);
  if (caretAt_ == from) return false;
  Refresh();
  return true;
}

void UITextField::SetText(std::string_view text) {
  text_.clear();
  caretAt_ = 0;
  Insert(text);
  Refresh();
}

// False while the field is disabled, even if the scene's focus still points at it; SyncTextInput
// relies on this to stop and restart the text input.
bool UITextField::Focused() const {
  const UIFocusable* mine = focusable_.Get();
  if (!mine || !IsActiveAndEnabled()) return false;
  const UIFocus* focus = UIFocus::Of(GetScene());
  return focus && focus->Focused() == mine;
}

void UITextField::Focus() {
  UIFocusable* mine = focusable_.Get();
  UIFocus* focus = UIFocus::Of(GetScene());
  if (!mine || !focus) {
    Engine::Log::Warning("UITextField: Focus() -> " + std::string(mine ? "the scene has no keyboard focus" : "not built yet"));
    return;
  }
  focus->SetFocus(mine);
  // Does nothing if FocusChanged has already brought the text input into step.
  SyncTextInput();
}

void UITextField::Blur() {
  UIFocus* focus = UIFocus::Of(GetScene());
  // Clears the focus only when this field holds it, so another control's focus is left alone.
  if (focus && Focused()) focus->SetFocus(nullptr);
  SyncTextInput();
}

void UITextField::PasteFromClipboard() {
  Focus();
  // Focus can fail, for instance without a focus keeper in the scene; then no paste is requested,
  // since the request does not name this field.
  if (!Focused()) return;
  GetScene().GetBackend().RequestPaste(GetScene().Input());
}

void UITextField::Awake() {
  Engine::SceneObject& o = Object();
  o.AddComponent<BoxCollider>(BoxColliderDef{
      .size = {static_cast<float>(def_.width), static_cast<float>(def_.height), 0.f}});
  UIFocusable& focusable = o.AddComponent<UIFocusable>(def_.focus);
  focusable.onKey = [this](Engine::Key key) { return HandleKey(key); };
  focusable.onText = [this](const Engine::TextEntry& entry) { TakeText(entry); };
  focusable.onFocusChanged = [this](bool focused) { FocusChanged(focused); };
  focusable_ = Engine::MakeHandle(focusable);

  Engine::SceneObject& plate = o.AddChild({.name = "Plate"});
  plate_ = Engine::MakeHandle<UISprite>(plate.AddComponent<UISlicedSprite>(UISlicedSpriteDef{
      .sprite = {.widget = {.width = def_.width, .height = def_.height, .depth = def_.depth, .color = def_.plateColor},
                 .image = def_.plateImage}}));
  // Padding comes off both sides: 600 wide with 28 leaves 544. Padding wider than the plate leaves
  // 0, not a negative width.
  const int room = std::max(0, def_.width - static_cast<int>(std::lround(2.f * def_.padding)));
  Engine::SceneObject& label = o.AddChild({.name = "Text"});
  label_ = Engine::MakeHandle(label.AddComponent<UILabel>(UILabelDef{
      .widget = {.width = room, .height = def_.fontSize, .depth = def_.depth + 1, .color = def_.textColor},
      .fontSize = def_.fontSize,
      .fontStyle = def_.fontStyle,
      .alignment = def_.alignment}));
  Engine::SceneObject& caret = o.AddChild({.name = "Caret", .active = false});
  caret_ = Engine::MakeHandle(caret.AddComponent<UISprite>(UISpriteDef{
      .widget = {.width = 3, .height = def_.fontSize, .depth = def_.depth + 2, .color = def_.textColor}}));
  // The label and caret handles are set by now, so this is the first refresh that takes effect.
  Refresh();
}

void UITextField::OnEnable() { Refresh(); }

void UITextField::OnDisable() {
  // A field that goes (its popup closed) takes the keyboard with it.
  if (typing_) {
    // Cleared so that a later sync sees a difference and starts the text input again if the focus
    // is still held.
    typing_ = false;
    GetScene().GetBackend().SetTextInput(false);
  }
  if (UISprite* caret = caret_.Get()) caret->Object().SetActive(false);
}

void UITextField::OnClick(const UIEvent& /*event*/) { Focus(); }

bool UITextField::HandleKey(Engine::Key key) {
  using Engine::Key;
  switch (key) {
    case Key::Backspace:
      if (DeleteBack()) Changed();
      return true;
    // At either end too: the arrows stay with the field while it types
    // (Tab leaves it).
    case Key::Left:
      MoveCaret(-1);
      return true;
    case Key::Right:
      MoveCaret(1);
      return true;
    case Key::Return:
      if (onSubmit) {
        const std::string text = text_;
        onSubmit(text);
      }
      return true;
    // Letters and the space arrive as text too; as keys they are typing,
    // not the screen's shortcuts.
    case Key::Space:
    case Key::R:
    case Key::H:
    case Key::Undo:
      return true;
    default:
      return false;
  }
}

void UITextField::TakeText(const Engine::TextEntry& entry) {
  if (Insert(entry.text)) Changed();
}

// Reached only from HandleKey and TakeText, so a handler that calls SetText does not trigger
// itself again.
void UITextField::Changed() {
  if (onChanged) {
    const std::string text = text_;
    onChanged(text);
  }
}

void UITextField::FocusChanged(bool /*focused*/) {
  SyncTextInput();
  Refresh();
}

void UITextField::SyncTextInput() {
  const bool want = Focused();
  // Update calls this every frame; the backend hears of it only when the wanted state differs from
  // the last one sent.
  if (want == typing_) return;
  typing_ = want;
  GetScene().GetBackend().SetTextInput(want);
}

bool UITextField::TouchedOutside() const {
  const UICamera* camera = UICamera::First(GetScene());
  // Without a camera no touch can be placed, so the field keeps its focus.
  if (!camera) return false;
  for (const Engine::Touch& t : GetScene().Input().Touches()) {
    if (t.phase != Engine::TouchPhase::Began) continue;
    UIHit hit;
    const bool onMe = camera->Raycast(t.position, hit) && hit.object &&
                      (hit.object == &Object() || hit.object->IsChildOf(Object()));
    if (!onMe) return true;
  }
  return false;
}

void UITextField::Update() {
  if (def_.blurOnTapOutside && Focused() && TouchedOutside()) Blur();
  // The focus may have come back while the field was away (a popup shown
  // again with it still chosen).
  SyncTextInput();
  UISprite* caret = caret_.Get();
  const Engine::InputState& screen = GetScene().Input();
  const bool resized =
      TargetPixelsPerUnit(GetScene(), screen.ScreenWidth(), screen.ScreenHeight()) != pixelsPerUnit_;
  if (caret && (caret->Object().ActiveSelf() != typing_ || resized)) Refresh();
}

void UITextField::Refresh() {
  UILabel* label = label_.Get();
  UISprite* caret = caret_.Get();
  if (!label || !caret) return;
  const bool empty = text_.empty();
  const std::string& shown = empty ? def_.hint : text_;
  const UIResources& metrics = UIResources::Get(GetScene());
  const Engine::InputState& screen = GetScene().Input();
  const float ppu = TargetPixelsPerUnit(GetScene(), screen.ScreenWidth(), screen.ScreenHeight());
  pixelsPerUnit_ = ppu;
  // As wide as it is drawn: the backends draw text at the rounded pixel
  // size, whose width is not the design width scaled (hinting), and the
  // caret must sit at the drawn text's end.
  const auto drawnWidth = [&](const std::string& text, int size) {
    if (ppu <= 0.f) return metrics.StyledTextWidth(text, size, def_.fontStyle);
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * ppu)));
    return metrics.StyledTextWidth(text, px, def_.fontStyle) / ppu;
  };
  const float room = static_cast<float>(label->Width());
  int size = def_.fontSize;
  const float natural = drawnWidth(shown, size);
  if (natural > room && natural > 0.f) {
    size = std::max(def_.minFontSize, static_cast<int>(std::floor(static_cast<float>(size) * room / natural)));
  }
  // Still too wide at the least size: the text shows the part around the
  // caret (at the end, what was typed last), the hint its start; an
  // ellipsis stands for each part left out.
  constexpr std::string_view kEllipsis = "\u2026";
  const std::size_t caretAt = empty ? 0 : caretAt_;
  std::size_t from = 0, to = shown.size();
  // What is drawn from `from` up to `upTo`, with the ellipses.
  const auto part = [&](std::size_t upTo, bool tail) {
    std::string out = from > 0 ? std::string(kEllipsis) : std::string();
    out.append(shown, from, upTo - from);
    if (tail && upTo < shown.size()) out.append(kEllipsis);
    return out;
  };
  while (from < caretAt && drawnWidth(part(to, true), size) > room) from = NextStart(shown, from);
  while (to > caretAt && drawnWidth(part(to, true), size) > room) to = PreviousStart(shown, to);
  const std::string fitted = part(to, true);
  label->SetText(fitted);
  label->SetFontSize(size);
  label->SetHeight(static_cast<int>(std::lround(metrics.LineHeight(size))));
  label->SetColor(empty ? def_.hintColor : def_.textColor);
  const bool show = Focused();
  caret->Object().SetActive(show);
  if (!show) return;
  // The caret stands after the characters before it (before the hint,
  // which it replaces).
  const float whole = empty ? 0.f : drawnWidth(fitted, size);
  const float before = empty ? 0.f : drawnWidth(part(caretAt, false), size);
  float x = -room * 0.5f + before;
  if (def_.alignment == UITextAlign::Center) x = -whole * 0.5f + before;
  if (def_.alignment == UITextAlign::Right) x = room * 0.5f - whole + before;
  caret->SetHeight(std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * 1.1f))));
  caret->Object().SetLocalPosition({x + 3.f, 0.f, 0.f});
}

}  // namespace UI
