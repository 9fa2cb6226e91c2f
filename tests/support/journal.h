// Test helper: a component that writes every lifecycle call it gets into a
// shared journal, so tests can compare the order with what is expected.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace TestSupport {

struct Journal {
  std::vector<std::string> lines;
  std::vector<std::string> Take() {
    auto out = std::move(lines);
    lines.clear();
    return out;
  }
};

class Recorder : public Engine::Component {
 public:
  Recorder(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onStart;
  std::function<void(Recorder&)> onAwake;
  std::function<void(Recorder&)> onDestroy;
  int updates = 0;

 protected:
  void Awake() override {
    Write("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Write("OnEnable"); }
  void Start() override {
    Write("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    ++updates;
    Write("Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Write("OnDisable"); }
  void OnDestroy() override {
    Write("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
  void OnApplicationQuit() override { Write("OnApplicationQuit"); }

 private:
  void Write(const char* call) { journal_.lines.push_back(name_ + "." + call); }
  Journal& journal_;
  std::string name_;
};

}  // namespace TestSupport
