// The windowless backend: addresses are logged, frames counted.
#include "engine/headless_backend.h"

#include "engine/log/log.h"

namespace Engine {

void HeadlessBackend::OpenURL(const std::string& url) {
  Log::Info("OpenURL: " + url);
  openedURLs_.push_back(url);
}

void HeadlessBackend::Draw(Scene& /*scene*/) { ++framesDrawn_; }

}  // namespace Engine
