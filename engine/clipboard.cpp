// The clipboard's front end: the running scene's backend does the work.
#include "engine/clipboard.h"

#include "engine/front_ends.h"
#include "engine/scene.h"

namespace Engine {

bool Clipboard::SetText(std::string text) {
  Scene* scene = RunningScene("Clipboard: SetText()");
  if (!scene) return false;
  // The backend records the text before handing it to the platform, so true means a backend took
  // it, not that the system's clipboard has it.
  scene->GetBackend().SetClipboardText(text);
  return true;
}

std::optional<std::string> Clipboard::Text() {
  Scene* scene = RunningScene("Clipboard: Text()");
  // With the base backend, an empty string means nothing was copied yet; null here means no scene.
  return scene ? scene->GetBackend().ClipboardText() : std::nullopt;
}

void Clipboard::RequestPaste() {
  // The scene's own input goes along because the backend answers by injecting a Paste event there,
  // not by returning text.
  if (Scene* scene = RunningScene("Clipboard: RequestPaste()")) scene->GetBackend().RequestPaste(scene->Input());
}

bool Clipboard::CanShare() {
  Scene* scene = RunningScene("Clipboard: CanShare()");
  return scene && scene->GetBackend().CanShare();
}

void Clipboard::Share(std::string text) {
  if (Scene* scene = RunningScene("Clipboard: Share()")) scene->GetBackend().ShareText(text);
}

std::optional<std::string> Clipboard::PageAddress() {
  Scene* scene = RunningScene("Clipboard: PageAddress()");
  return scene ? scene->GetBackend().PageAddress() : std::nullopt;
}

}  // namespace Engine
