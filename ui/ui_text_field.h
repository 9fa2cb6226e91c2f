// A one-line text field: its text (or a hint while empty) on a rounded
// plate, a caret while it has the keyboard focus; it takes the typed and
// pasted characters its filter lets through up to a maximum length at its
// caret, Left and Right to move the caret, Backspace, and Return to submit. Tab reaches it like any control; a tap
// gives it the focus and starts the platform's text input (a phone's
// keyboard).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "ui/ui_draw_item.h"
#include "ui/ui_event_receiver.h"
#include "ui/ui_focus.h"
#include "ui/ui_types.h"

namespace UI {

class UILabel;
class UISprite;

struct UITextFieldDef {
  // The plate, centred on the object, in design units; it is also the box
  // a tap hits.
  int width = 600;
  int height = 100;
  int depth = 0;
  // A nine-sliced image (empty: a plain rectangle) and its tint.
  std::string plateImage = "text_field";
  UIColor plateColor{1.f, 1.f, 1.f, 1.f};
  std::string text{};
  // Shown while the text is empty.
  std::string hint{};
  int fontSize = 36;
  // A text too wide for the plate is drawn smaller, down to this size;
  // wider still, it shows its end (the hint its start) after an ellipsis.
  int minFontSize = 18;
  UIFontStyle fontStyle = UIFontStyle::Regular;
  UITextAlign alignment = UITextAlign::Left;
  UIColor textColor{0.133f, 0.133f, 0.133f, 1.f};
  UIColor hintColor{0.37f, 0.37f, 0.37f, 1.f};
  // Between the plate's edge and the text.
  float padding = 28.f;
  // In characters (code points), not bytes.
  std::size_t maxLength = 64;
  // The characters a player may enter; null: every printable one. Control
  // characters (line breaks, tabs) never enter a one-line field.
  std::function<bool(char32_t)> accept{};
  // A tap elsewhere takes the focus (and a phone's keyboard) away.
  bool blurOnTapOutside = true;
  UIFocusableDef focus{};
};

class UITextField : public Engine::Component, public UIEventReceiver {
 public:
  explicit UITextField(UITextFieldDef def = {});

  // After each change the player made (typing, Backspace, a paste), with
  // the text now; not after SetText.
  std::function<void(const std::string&)> onChanged{};
  // Return while the field has the focus, with the text.
  std::function<void(const std::string&)> onSubmit{};

  const std::string& Text() const { return text_; }
  // Characters in the text (code points).
  std::size_t Length() const;
  // Takes what the filter and the maximum length let through, as a paste
  // would into an empty field; the caret goes to the end.
  void SetText(std::string_view text);
  // Where typing goes, in characters from the start (0 to Length()).
  std::size_t CaretIndex() const;
  // Moves the caret by `characters` (negative: to the left), stopping at
  // the ends; false when it could not move at all.
  bool MoveCaret(int characters);
  std::size_t MaxLength() const { return def_.maxLength; }

  // Whether it has the keyboard focus.
  bool Focused() const;
  // Takes the keyboard focus (a tap does the same); Blur gives it up.
  void Focus();
  void Blur();
  // Focuses the field and asks for the clipboard's text, which arrives as
  // a paste (a Paste button beside the field).
  void PasteFromClipboard();

  // Adds at the caret what `text` holds that the filter takes, while there
  // is room, and moves the caret past it; true when anything was added.
  // Invalid UTF-8 is skipped.
  bool Insert(std::string_view text);
  // Removes the character before the caret; false when there was none.
  bool DeleteBack();

  // Whether it takes the character (filter and control characters; not
  // the room left).
  bool Accepts(char32_t c) const;

  // The label that shows the text or hint, the caret and the plate.
  UILabel* Label() const { return label_.Get(); }
  UISprite* Caret() const { return caret_.Get(); }
  UISprite* Plate() const { return plate_.Get(); }

  void OnClick(const UIEvent& event) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool HandleKey(Engine::Key key);
  void TakeText(const Engine::TextEntry& entry);
  void FocusChanged(bool focused);
  void Changed();
  // Starts or stops the platform's text input to match the focus.
  void SyncTextInput();
  void Refresh();
  bool TouchedOutside() const;

  UITextFieldDef def_;
  std::string text_;
  // The caret's byte offset in text_, always at a character's start.
  std::size_t caretAt_ = 0;
  Engine::Handle<UIFocusable> focusable_{};
  Engine::Handle<UILabel> label_{};
  Engine::Handle<UISprite> caret_{};
  Engine::Handle<UISprite> plate_{};
  bool typing_ = false;  // the platform's text input is started for it
  float pixelsPerUnit_ = 0.f;  // the screen's scale at the last Refresh
};

}  // namespace UI
