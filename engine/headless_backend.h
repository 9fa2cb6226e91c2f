// The backend without a window: a recording mixer, opened addresses only
// logged, nothing drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/recording_mixer.h"

namespace Engine {

class HeadlessBackend : public Backend {
 public:
  Mixer& AudioMixer() override { return mixer_; }
  void OpenURL(const std::string& url) override;
  void Draw(Scene& scene) override;
  void Vibrate(int milliseconds) override { vibrations_.push_back(milliseconds); }
  // Every buzz asked for, in milliseconds.
  const std::vector<int>& Vibrations() const { return vibrations_; }

  RecordingMixer& Recorder() { return mixer_; }
  const std::vector<std::string>& OpenedURLs() const { return openedURLs_; }
  int FramesDrawn() const { return framesDrawn_; }

 private:
  RecordingMixer mixer_;
  std::vector<std::string> openedURLs_;
  std::vector<int> vibrations_;
  int framesDrawn_ = 0;
};

}  // namespace Engine
