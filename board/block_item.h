// One block on the game screen: a car sprite the player drags along its
// axis within the board's limits, snapped to whole cells on release; the
// one animated move that drags, undos and the hint's playback all take.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/vector.h"
#include "model/block.h"
#include "ui/ui_event_receiver.h"
#include "ui/ui_types.h"

namespace UI {
class UISprite;
}

class BlockItem : public Engine::Component, public UI::UIEventReceiver {
 public:
  static constexpr int WIDTH = 110;
  static constexpr int HEIGHT = 110;
  static constexpr float kSnapSeconds = 0.15f;
  static constexpr float kExitSeconds = 0.3f;

  // The shown block: one of the board controller's working map, not owned.
  Data::Block* blockData_ = nullptr;
  Engine::Handle<UI::UISprite> ui2dSprite_{};
  // The images of each kind. Cars and trucks other than the main car come
  // in colour variants: these name the family ("car_v_"), and the block's
  // id picks the colour, so a car keeps its colour all map.
  std::string prefabSedan_v = "car_v_";
  std::string prefabSedan_h = "car_h_";
  std::string prefabLimousine_v = "truck_v_";
  std::string prefabLimousine_h = "truck_h_";
  std::string prefabMain_h = "car_main_h";
  int mTouchID = 0;
  bool mPressed = false;
  UI::Plane mPlane{};
  Engine::Vector3 mStartOffset{};

  bool InitBlockItem(Data::Block& _block);
  void MoveBlock(int moveVal, bool isUndo);
  std::string GetSprite() const;
  void Move(Engine::Vector3 worldPos);

  void OnPress(const UI::UIEvent& event, bool pressed) override;
  void OnDrag(const UI::UIEvent& event) override;

 protected:
  void Awake() override;

 private:
  bool AcceptsTouch(int touchId) const;
  Engine::Vector3 CellOrigin() const;
};
