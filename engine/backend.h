// What a platform backend does for the engine: mix audio, open web pages,
// draw the frame. The SDL window and the headless runner each provide one.
#pragma once

#include <string>

#include "engine/mixer.h"

namespace Engine {

class Scene;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Mixer& AudioMixer() = 0;
  // Hands an already checked https address to the platform's opener,
  // never to a shell.
  virtual void OpenURL(const std::string& url) = 0;
  // The last step of every frame.
  virtual void Draw(Scene& scene) = 0;
  // A short buzz of the device, where it has a motor; most have none.
  virtual void Vibrate(int /*milliseconds*/) {}
};

}  // namespace Engine
