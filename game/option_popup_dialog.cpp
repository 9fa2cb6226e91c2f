// The options popup: its switches follow and set the stored mute settings.
#include "game/option_popup_dialog.h"

#include "audio/sound_manager.h"
#include "engine/i18n/tr.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene.h"
#include "ui/ui_accessible.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_label.h"
#include "ui/ui_toggle.h"
#include "ui/utility.h"

namespace {

// The stored choice; none before the player has made one.
std::optional<bool> StoredReducedMotion() {
  // Any text other than the two known words counts as no choice, the same as a missing entry.
  const std::optional<std::string> stored = Engine::Prefs().GetText(OptionPopupDialog::kMotionKey);
  if (stored == std::optional<std::string>("reduced")) return true;
  if (stored == std::optional<std::string>("full")) return false;
  return std::nullopt;
}

}  // namespace

// Hands over an empty optional when nothing is stored, so the platform's setting stays in charge
// instead of being pinned to full motion.
void OptionPopupDialog::LoadMotion() { Utility::SetReducedMotion(StoredReducedMotion()); }

// The sources are tried in order of strength. A requested language ends the search whether or not
// UseLanguage accepts it, and it is not written to the store, so it lasts for this run only.
void OptionPopupDialog::LoadLanguage(const std::string& requested, const std::vector<std::string>& systemTags) {
  if (!requested.empty()) {
    Engine::UseLanguage(requested);
    return;
  }
  if (const std::optional<std::string> stored = Engine::Prefs().GetText(kLanguageKey); stored && !stored->empty()) {
    // A stored code that UseLanguage turns down falls through to the system's languages.
    if (Engine::UseLanguage(*stored)) return;
  }
  Engine::UseLanguage(Engine::FirstSupported(systemTags));
}

// Labels hold text that is already translated, not its key, so Retranslate needs the code of the
// language that text is in. Call this after the new language is in use.
void OptionPopupDialog::Relabel(Engine::Scene& scene, const std::string& previousCode) {
  for (Engine::SceneObject* root : scene.RootObjects()) {
    for (UI::UILabel* label : root->GetComponentsInChildren<UI::UILabel>(true)) {
      label->SetText(Engine::Retranslate(label->Text(), previousCode));
    }
    for (UI::UIAccessible* named : root->GetComponentsInChildren<UI::UIAccessible>(true)) {
      // Components without a fixed name are left alone.
      if (!named->FixedName().empty()) named->SetName(Engine::Retranslate(named->FixedName(), previousCode));
    }
  }
}

namespace {

// The language in use, named in itself ("Deutsch").
std::string CurrentLanguageName() {
  for (const Engine::LanguageInfo& language : Engine::AvailableLanguages()) {
    if (language.code == Engine::CurrentLanguage()) return language.name;
  }
  // Falls back to the bare code when the list has no entry for the language in use.
  return Engine::CurrentLanguage();
}

}  // namespace

void OptionPopupDialog::ShowLanguage() {
  Engine::SceneObject* button = languageBtn_.Get();
  if (!button) return;
  const std::string name = CurrentLanguageName();
  for (UI::UILabel* label : button->GetComponentsInChildren<UI::UILabel>()) {
    // Only labels on an object named "Text" take the language's name; other labels on the button
    // keep theirs.
    if (label->Object().Name() == "Text") label->SetText(name);
  }
}

void OptionPopupDialog::NextLanguage() {
  const std::vector<Engine::LanguageInfo> languages = Engine::AvailableLanguages();
  // A copy taken before the switch, because Relabel needs the old code afterwards.
  const std::string previous = Engine::CurrentLanguage();
  std::size_t at = 0;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    if (languages[i].code == previous) at = i;
  }
  // Wraps around: with three languages and the last in use, at is 2 and (2 + 1) % 3 gives 0, the
  // first.
  const std::string& next = languages[(at + 1) % languages.size()].code;
  // A refused switch ends here, so neither the store nor the labels change.
  if (!Engine::UseLanguage(next)) return;
  Engine::Prefs().SetText(kLanguageKey, next);
  Relabel(GetScene(), previous);
  // Has to follow Relabel, which also passes over this button's label; this puts the new
  // language's own name there.
  ShowLanguage();
  UI::Announce(GetScene(), Engine::Fill(Engine::Tr("Language: %s"), {CurrentLanguageName()}));
}

// Reset runs on each opening, so the switches show the settings as they are now and the motion
// state to compare with on closing is taken afresh.
OptionPopupDialog& OptionPopupDialog::Open() {
  Object().SetActive(true);
  Reset();
  UI::AnnounceShown(Object());
  return *this;
}

OptionPopupDialog& OptionPopupDialog::Close() {
  Object().SetActive(false);
  return *this;
}

// Brings the switches in line with the settings and assigns the handlers again. It runs from Awake
// and from every Open, and assignment replaces the earlier handler, so repeated calls don't stack
// them.
void OptionPopupDialog::Reset() {
  if (Engine::SceneObject* ok = okBtn_.Get()) ok->SetActive(true);
  SoundManager* sound = SoundManager::gs_oInstance();
  UI::UIToggle* bgm = bgmToggle_.Get();
  UI::UIToggle* sfx = sfxToggle_.Get();
  // Set before the change handlers are replaced: the old ones must not run.
  if (bgm && sound) bgm->Set(!sound->gs_bBGMMute(), false);
  if (sfx && sound) sfx->Set(!sound->gs_bFXMute(), false);
  UI::UIToggle* motion = motionToggle_.Get();
  // Before the player chooses, the switch shows the platform's setting.
  openedReduced_ = Utility::ReducedMotion();
  if (motion) motion->Set(!openedReduced_, false);
  // The handlers outlive this call, so they hold a handle and look the popup up on each press;
  // once it is gone they find null.
  const Engine::Handle<OptionPopupDialog> self = Engine::MakeHandle(*this);
  auto back = [self](Engine::SceneObject&) {
    if (OptionPopupDialog* p = self.Get()) p->OnBackProgress();
  };
  if (Engine::SceneObject* ok = okBtn_.Get()) UI::UIEventListener::Get(*ok).onClick = back;
  ShowLanguage();
  if (Engine::SceneObject* language = languageBtn_.Get()) {
    UI::UIEventListener::Get(*language).onClick = [self](Engine::SceneObject&) {
      PlayClickFX();
      if (OptionPopupDialog* p = self.Get()) p->NextLanguage();
    };
  }
  if (Engine::SceneObject* bg = backBG_.Get()) UI::UIEventListener::Get(*bg).onClick = back;
  if (Engine::SceneObject* move = moveProgressBtn_.Get()) {
    UI::UIEventListener::Get(*move).onClick = [self](Engine::SceneObject&) {
      OptionPopupDialog* p = self.Get();
      // Without a callback the press does nothing, not even the click sound.
      if (!p || !p->onMoveProgress_) return;
      PlayClickFX();
      p->onMoveProgress_();
    };
  }
  if (bgm) {
    const Engine::Handle<UI::UIToggle> toggle = Engine::MakeHandle(*bgm);
    bgm->onChange.Set([toggle] {
      SoundManager* s = SoundManager::gs_oInstance();
      UI::UIToggle* t = toggle.Get();
      // The switch means "sound on" and the setting means "muted", hence the negation here and in
      // the effects handler.
      if (s && t) s->gs_bBGMMute(!t->Value());
      PlayClickFX();
    });
  }
  if (motion) {
    const Engine::Handle<UI::UIToggle> toggle = Engine::MakeHandle(*motion);
    motion->onChange.Set([toggle] {
      // Applied at once so the player sees the effect, but not stored; OnBackProgress decides that
      // on closing.
      if (UI::UIToggle* t = toggle.Get()) Utility::SetReducedMotion(!t->Value());
      PlayClickFX();
    });
  }
  if (sfx) {
    const Engine::Handle<UI::UIToggle> toggle = Engine::MakeHandle(*sfx);
    sfx->onChange.Set([toggle] {
      SoundManager* s = SoundManager::gs_oInstance();
      UI::UIToggle* t = toggle.Get();
      // Set before the click is played, so the click comes under the new setting.
      if (s && t) s->gs_bFXMute(!t->Value());
      PlayClickFX();
    });
  }
}

void OptionPopupDialog::OnBackProgress() {
  if (UI::UIToggle* motion = motionToggle_.Get()) {
    // Stored when the popup closes, as a whole choice; a switch left as
    // it opened stores nothing, so the platform's setting keeps ruling
    // until the player has chosen.
    const bool reduced = !motion->Value();
    // Example: the popup opened with motion reduced by the platform and the player turned the
    // switch on, so reduced is false, openedReduced_ is true, and "full" is stored.
    if (reduced != openedReduced_) {
      Engine::Prefs().SetText(kMotionKey, reduced ? "reduced" : "full");
      Utility::SetReducedMotion(reduced);
    } else {
      // A switch flipped and flipped back has still set an explicit value through its change
      // handler. Applying the stored choice, or none, takes that back.
      Utility::SetReducedMotion(StoredReducedMotion());
    }
  }
  PlayClickFX();
  Close();
}
