// Quitting and opening web pages through the running scene's backend.
#include "engine/application.h"

#include <cctype>
#include <string>

#include "engine/log/log.h"
#include "engine/scene.h"

namespace Engine {

// Only asks the current scene to quit and returns, so the caller's code goes on running after this
// call.
void Application::Quit() {
  Scene* scene = Scene::Current();
  if (!scene) {
    Log::Error("Application: Quit() -> no scene is running");
    return;
  }
  Log::Info("Application: Quit()");
  scene->RequestQuit();
}

// Without a scene the answer is false and nothing is logged.
bool Application::IsQuitting() {
  Scene* scene = Scene::Current();
  return scene && scene->QuitRequested();
}

namespace {
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // signed char can hold.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}
}  // namespace

bool Application::IsOpenableURL(std::string_view url) {
  constexpr std::size_t kMaxLength = 2048;
  if (url.empty() || url.size() > kMaxLength) return false;
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  if (url.size() == schemeLength) return false;
  for (char ch : url) {
    // As a signed char, a UTF-8 byte from 0x80 up would be negative and be caught by the space
    // test below.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Warning("Application: OpenURL() -> refused, not a plain http(s) address");
    return false;
  }
  Scene* scene = Scene::Current();
  if (!scene) {
    Log::Error("Application: OpenURL() -> no scene is running");
    return false;
  }
  scene->GetBackend().OpenURL(std::string(url));
  return true;
}

}  // namespace Engine
