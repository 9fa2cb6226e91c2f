// Press, drag and release of a block, its layout and its animated move.
#include "board/block_item.h"

#include <cmath>

#include "board/board_view_builder.h"
#include "engine/front_ends.h"
#include "engine/input.h"
#include "engine/scene_object.h"
#include "ui/box_collider.h"
#include "ui/ui_camera.h"
#include "ui/ui_focus.h"
#include "ui/ui_sprite.h"
#include "ui/utility.h"

namespace {

// Turns presses, drags and arrow keys into move requests to the board, and draws the block where
// its data says it stands. A press stores where the car was grabbed, each drag shifts only the
// scene object within the limit the board gives, and the release turns the shift into whole cells.
// The block's data is never written here: the board applies the move and answers by calling
// SnapToCell or SlideOut. InitBlockItem has to run first, since without blockData_ the handlers do
// nothing.
bool Vertical(const Data::Block& block) { return block.type_ == Data::Block::Type::Vertical; }

// To the nearest integer, an exact half to the even neighbour.
int RoundHalfEven(float value) {
  // Floor keeps diff at 0 or above for negative values too: 1.5 gives 2 and 2.5 stays 2, while
  // -0.5 floors to -1, which is odd, and goes up to 0.
  const float lower = std::floor(value);
  const float diff = value - lower;
  int n = static_cast<int>(lower);
  if (diff > 0.5f || (diff == 0.5f && n % 2 != 0)) ++n;
  return n;
}

}  // namespace

void BlockItem::Awake() {
  if (auto* sprite = Object().GetComponent<UI::UISprite>()) ui2dSprite_ = Engine::MakeHandle(*sprite);
}

std::string BlockItem::GetSprite() const {
  if (!blockData_) return {};
  const Data::Block& b = *blockData_;
  std::string family;
  if (Vertical(b)) {
    family = b.len_ == 2 ? prefabSedan_v : prefabLimousine_v;
  } else if (b.isMainObject_) {
    // The main car's name is a whole image name, so it skips the colour step. Only a horizontal
    // block gets here; a vertical one takes its family above even if it is marked as main.
    return prefabMain_h;
  } else {
    family = b.len_ == 2 ? prefabSedan_h : prefabLimousine_h;
  }
  // A family name ends in "_" and takes the colour the id picks.
  if (!family.empty() && family.back() == '_') {
    // Ids count from 1, so id 1 takes variant 0. An id below 1 can leave a negative remainder,
    // which the next line brings back into range.
    int variant = (b.id_ - 1) % BoardView::kVariants;
    if (variant < 0) variant += BoardView::kVariants;
    family += std::to_string(variant);
  }
  return family;
}

Engine::Vector3 BlockItem::CellOrigin() const {
  if (!blockData_) return {};
  // The cell's lower left corner in the frame's units: column 2, row 3 is (220, 330). It fits the
  // sprite's BottomLeft pivot.
  return {static_cast<float>(blockData_->x() * WIDTH), static_cast<float>(blockData_->y() * HEIGHT), 0.f};
}

bool BlockItem::InitBlockItem(Data::Block& _block) {
  // Only the address is kept, so the block must stay where it is in memory for as long as the item
  // uses it.
  blockData_ = &_block;
  Object().SetLocalPosition(CellOrigin());
  if (!ui2dSprite_) {
    if (auto* sprite = Object().GetComponent<UI::UISprite>()) ui2dSprite_ = Engine::MakeHandle(*sprite);
  }
  if (UI::UISprite* sprite = ui2dSprite_.Get()) {
    const bool vertical = Vertical(_block);
    sprite->SetPivot(UI::UIPivot::BottomLeft);
    // Length counts along the axis only: a vertical block of 3 is 110 wide and 330 high.
    sprite->SetDimensions(vertical ? WIDTH : _block.len_ * WIDTH, vertical ? _block.len_ * HEIGHT : HEIGHT);
    sprite->SetImage(GetSprite());
  }
  // Comes after the sprite has its size, because the collider is fitted to the widget.
  if (auto* collider = Object().GetComponent<UI::BoxCollider>()) collider->FitToWidget();
  if (auto* focus = Object().GetComponent<UI::UIFocusable>()) {
    // The keyboard starts on the main car.
    focus->SetPreferred(_block.isMainObject_);
    // The callback holds a handle and not the item itself, so a key that arrives after the item is
    // gone counts as not taken.
    const Engine::Handle<BlockItem> self = Engine::MakeHandle(*this);
    focus->onKey = [self](Engine::Key key) {
      BlockItem* item = self.Get();
      return item && item->OnKey(key);
    };
  }
  return true;
}

void BlockItem::Update() {
  const UI::UIFocus* focus = UI::UIFocus::Of(GetScene());
  const UI::UIFocusable* mine = Object().GetComponent<UI::UIFocusable>();
  const bool focused = focus && mine && focus->RingShown() && focus->Focused() == mine;
  ShowLift(mPressed || focused);
}

void BlockItem::ShowLift(bool lifted) {
  // Update calls this every frame; only a change of state goes on to the children and the depth.
  if (lifted == lifted_) return;
  lifted_ = lifted;
  for (Engine::SceneObject* child : Object().Children()) {
    if (child->Name() != "Lift") continue;
    if (auto* shadow = child->GetComponent<UI::UISprite>(); shadow && blockData_) {
      const bool vertical = Vertical(*blockData_);
      shadow->SetDimensions(vertical ? WIDTH : blockData_->len_ * WIDTH, vertical ? blockData_->len_ * HEIGHT : HEIGHT);
    }
    child->SetActive(lifted);
  }
  // Drawn over its neighbours while lifted.
  if (UI::UISprite* sprite = ui2dSprite_.Get()) sprite->SetDepth(lifted ? 5 : 3);
}

bool BlockItem::OnKey(Engine::Key key) {
  if (!blockData_) return false;
  const bool vertical = Vertical(*blockData_);
  // Rows count up the board.
  int cells = 0;
  if (vertical && key == Engine::Key::Up) cells = 1;
  if (vertical && key == Engine::Key::Down) cells = -1;
  if (!vertical && key == Engine::Key::Right) cells = 1;
  if (!vertical && key == Engine::Key::Left) cells = -1;
  // An arrow across the axis is reported as not taken.
  if (cells == 0) return false;
  // A finger holds it: the finger's move is the one that counts.
  if (!mPressed && blockData_ && board_.keyMove) board_.keyMove(blockData_->id_, cells);
  return true;
}

bool BlockItem::AcceptsTouch(int touchId) const {
  if (touchId == Engine::kRightMouse || touchId == Engine::kMiddleMouse) return false;
  const float scale = Engine::Time::TimeScale();
  // A time scale of exactly 0 still takes touches, but one such as 0.005 refuses them.
  if (scale != 0.f && scale < 0.01f) return false;
  return IsActiveAndEnabled() && Object().ActiveInHierarchy();
}

void BlockItem::OnPress(const UI::UIEvent& event, bool pressed) {
  if (!AcceptsTouch(event.touchId) || !blockData_) return;
  Engine::SceneObject* frame = board_.frame.Get();
  if (pressed) {
    // A second finger on a held car changes nothing; the first one keeps the drag.
    if (mPressed) return;
    mPressed = true;
    mAtLimit = false;
    mTouchID = event.touchId;
    UI::UICamera* camera = event.camera ? event.camera : UI::UICamera::Current();
    if (!camera || !frame) return;
    // The plane faces the camera through the touched point. Later drag rays are cut with this same
    // plane, so the finger's depth stays fixed for the whole drag.
    mPlane = UI::Plane(camera->BackDirection(), event.point);
    const UI::Ray ray = camera->ScreenPointToRay(event.screenPosition);
    float enter = 0.f;
    if (mPlane.Raycast(ray, enter)) {
      // The distance from the item's corner to the finger, in the frame's space. Grabbed at x 150
      // with the car at 110 it is 40; Move takes it off again, or the corner would jump to the
      // finger.
      mStartOffset = frame->InverseTransformPoint(ray.GetPoint(enter)) - Object().LocalPosition();
    }
    return;
  }
  if (!mPressed || event.touchId != mTouchID) return;
  mPressed = false;
  // The data still holds the cell from before the drag, so this is the whole distance dragged.
  const Engine::Vector3 offset = Object().LocalPosition() - CellOrigin();
  const float along = Vertical(*blockData_) ? offset.y : offset.x;
  // 180 units are 1.64 cells and ask for 2; 55 are exactly half and ask for 0. A request for 0 is
  // sent as well, since the board's answer is what settles the car on its cell. WIDTH serves both
  // axes only because HEIGHT equals it.
  MoveBlock(RoundHalfEven(along / static_cast<float>(WIDTH)), false);
}

void BlockItem::OnDrag(const UI::UIEvent& event) {
  if (!mPressed || event.touchId != mTouchID || !IsActiveAndEnabled() || !Object().ActiveInHierarchy()) return;
  if (event.touch) event.touch->clickNotification = UI::ClickNotification::BasedOnDelta;
  UI::UICamera* camera = event.camera ? event.camera : UI::UICamera::Current();
  if (!camera) return;
  const UI::Ray ray = camera->ScreenPointToRay(event.screenPosition);
  float enter = 0.f;
  if (mPlane.Raycast(ray, enter)) Move(ray.GetPoint(enter));
}

void BlockItem::Move(Engine::Vector3 worldPos) {
  Engine::SceneObject* frame = board_.frame.Get();
  if (!frame || !blockData_ || !board_.moveablePosition) return;
  const Engine::Vector3 origin = CellOrigin();
  const Engine::Vector3 p = frame->InverseTransformPoint(worldPos) - mStartOffset - origin;
  const bool vertical = Vertical(*blockData_);
  const float along = vertical ? p.y : p.x;
  // The board counts in cells, the item in units: 275 is asked as 2.5 cells, and an answer of 1
  // becomes 110.
  const float allowed = board_.moveablePosition(*this, along / static_cast<float>(WIDTH)) * static_cast<float>(WIDTH);
  // Once per push: the finger goes a few units past where the block stops.
  const bool atLimit = std::abs(along - allowed) > 6.f;
  // Sounds only on the step from within the limit to past it. Coming back to within 6 units arms
  // it again.
  if (atLimit && !mAtLimit && board_.bumped) board_.bumped();
  mAtLimit = atLimit;
  // The coordinate across the axis is always the cell's own, so a slanting finger cannot pull the
  // car out of its lane.
  Object().SetLocalPosition(vertical ? Engine::Vector3{origin.x, origin.y + allowed, 0.f}
                                     : Engine::Vector3{origin.x + allowed, origin.y, 0.f});
}

void BlockItem::MoveBlock(int moveVal, bool isUndo) {
  if (blockData_ && board_.requestMove) board_.requestMove(blockData_->id_, moveVal, isUndo);
}

void BlockItem::SnapToCell() {
  if (!blockData_) return;
  // After an accepted move the data already names the new cell, after a refused one the old cell,
  // so the same call serves both. It starts from wherever the drag left the item.
  Utility::MoveTo(Object(), Object().LocalPosition(), CellOrigin(), 0.f, kSnapSeconds);
}

void BlockItem::SlideOut(std::function<void()> onFinish) {
  if (!blockData_) return;
  // The target is x 660, six cells from the frame's origin, in the block's own row. With no block
  // the function has already returned and onFinish is not called.
  const Engine::Vector3 target{static_cast<float>(6 * WIDTH), static_cast<float>(blockData_->y() * HEIGHT), 0.f};
  Utility::MoveTo(Object(), Object().LocalPosition(), target, 0.f, kExitSeconds, std::move(onFinish));
}
