// A template: a named factory that builds an object tree, the stand-in for
// copying a prepared object (C++ has no reflection to copy one).
#pragma once

#include <functional>
#include <string>

namespace Engine {

class SceneObject;

struct Template {
  std::string name{};
  // Whether the built root is active; its components wake once the whole
  // tree is built.
  bool active = true;
  // Fills in the new, still inactive root: components, children, transform.
  std::function<void(SceneObject& root)> build{};
};

}  // namespace Engine
