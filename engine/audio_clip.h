// A named piece of sound; the name is the asset's own, which log lines show.
#pragma once

#include <memory>
#include <string>

namespace Engine {

struct AudioClip {
  std::string name{};
  // Seconds; 0 when unknown, and such a clip plays until stopped.
  float length = 0.f;
  // Where the backend finds the sound; unused headless.
  std::string path{};
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef MakeClip(AudioClip clip) { return std::make_shared<const AudioClip>(std::move(clip)); }

}  // namespace Engine
