// Forwarding of an item's press and drags to its scroll view. Only fingers
// and the left mouse button scroll.
#include "ui/ui_drag_scroll_view.h"

#include "engine/input.h"
#include "engine/scene_object.h"
#include "ui/ui_scroll_view.h"

namespace UI {

namespace {
bool Scrolls(int id) { return id != Engine::kRightMouse && id != Engine::kMiddleMouse; }
}  // namespace

void UIDragScrollView::SetScrollView(UIScrollView* view) {
  scrollView_ = view ? Engine::MakeHandle(*view) : Engine::Handle<UIScrollView>{};
}

UIScrollView* UIDragScrollView::Resolve() {
  if (!scrollView_) {
    if (UIScrollView* found = Object().GetComponentInParent<UIScrollView>()) scrollView_ = Engine::MakeHandle(*found);
  }
  return scrollView_.Get();
}

void UIDragScrollView::OnPress(const UIEvent& event, bool pressed) {
  if (!Scrolls(event.touchId)) return;
  if (UIScrollView* view = Resolve()) view->Press(event, pressed);
}

void UIDragScrollView::OnDrag(const UIEvent& event) {
  if (!Scrolls(event.touchId)) return;
  if (UIScrollView* view = Resolve()) view->Drag(event);
}

bool UIDragScrollView::OnScroll(Engine::Vector2 notches) {
  UIScrollView* view = ScrollView();
  return view && view->OnScroll(notches);
}

}  // namespace UI
