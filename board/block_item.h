// One block on the game screen: a car sprite the player drags along its
// axis within the board's limits; on release it asks its board for the move
// to the nearest whole cell. It talks only to its board, through the link
// the board sets when it builds the item; the board applies every move and
// has the item show it.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "engine/scene_object.h"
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
  // What the item asks of its board, set by the board that builds it.
  struct BoardLink {
    // The object whose local frame places the cells.
    Engine::ObjectHandle frame{};
    // The part of a drag of `moveVal` cells that the block may follow.
    std::function<float(const BlockItem& item, float moveVal)> moveablePosition{};
    // A move of the item's block by whole cells, for the board to check
    // and apply.
    std::function<void(int blockId, int moveVal, bool isUndo)> requestMove{};
    // The keyboard's push by whole cells, for the board to check and apply.
    std::function<void(int blockId, int moveVal)> keyMove{};
    // The block was pushed against a blocked cell.
    std::function<void()> bumped{};
  };
  BoardLink board_{};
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
  // The drag pushes past the block's limit (its bump already sounded).
  bool mAtLimit = false;

  bool InitBlockItem(Data::Block& _block);
  // Held by a finger, or the keyboard's focus while its ring shows: the
  // car stands lifted over its shadow.
  bool IsLifted() const { return lifted_; }
  // Asks the board for a move of this block by whole cells.
  void MoveBlock(int moveVal, bool isUndo);
  // Animates the item to its block's cell (after a move, or back to it).
  void SnapToCell();
  // Animates the main block out through the exit, then calls onFinish.
  void SlideOut(std::function<void()> onFinish);
  std::string GetSprite() const;
  void Move(Engine::Vector3 worldPos);

  // A key while the keyboard's focus is on this item: the arrows along its
  // axis ask the board for a move of one cell. True when it took the key.
  bool OnKey(Engine::Key key);

  void OnPress(const UI::UIEvent& event, bool pressed) override;
  void Update() override;
  void OnDrag(const UI::UIEvent& event) override;

 protected:
  void Awake() override;

 private:
  bool AcceptsTouch(int touchId) const;
  void ShowLift(bool lifted);
  bool lifted_ = false;
  Engine::Vector3 CellOrigin() const;
};
