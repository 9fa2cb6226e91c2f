// The virtual scroll view with two more events, top reached and bottom
// reached, raised when a released list springs back from past an end; a
// handler that accepts one holds the list there until clearPausingRestrict.
#pragma once

#include "engine/routine.h"
#include "engine/scene.h"
#include "ui/spring_panel.h"
#include "ui/ui_scroll_view.h"
#include "widgets/ui_better_scroll_view.h"

namespace Widgets {

template <class T>
class UIBetterEventScrollView : public UIBetterScrollView<T> {
  using Base = UIBetterScrollView<T>;

 public:
  using Base::Base;

  void OnMove(UI::UIPanel& panel) override {
    Base::OnMove(panel);
    // The recycling at an end switches the restriction back on.
    if (m_bPauseRestrict) {
      if (UI::UIScrollView* view = this->ScrollView()) view->SetRestrictWithinPanel(false);
    }
  }

  // True holds the list where it is, past its end (while it loads more
  // entries, say), until clearPausingRestrict.
  virtual bool onScrollTopReached() { return false; }
  virtual bool onScrollBottomReached() { return false; }

  void clearPausingRestrict() {
    if (m_bPauseRestrict) {
      m_bPauseRestrict = false;
      this->StartRoutine(RestoreRoutine());
    } else {
      m_bCheckEventScrollOut = true;
    }
  }

  bool CheckEventScrollOut() const { return m_bCheckEventScrollOut; }
  bool PauseRestrict() const { return m_bPauseRestrict; }

 protected:
  void Start() override {
    Base::Start();
    UI::UIScrollView* view = this->ScrollView();
    if (!view) return;
    const auto self = Engine::MakeHandle(*this);
    view->onDragStarted.Add([self] {
      if (auto* list = self.Get()) list->onDragStarted();
    });
    view->onMomentumMove.Add([self] {
      if (auto* list = self.Get()) list->onMomentumMove();
    });
  }

  void onDragStarted() {
    m_bCheckEventScrollOut = true;
    m_bPauseRestrict = false;
  }

  void onMomentumMove() {
    UI::UIScrollView* view = this->ScrollView();
    if (!view || !m_bCheckEventScrollOut || !view->RestrictWithinPanel()) return;
    const auto* spring = this->Object().template GetComponent<UI::SpringPanel>();
    if (!spring || !spring->Enabled()) return;
    m_bCheckEventScrollOut = false;
    const float pos = this->getScrollPos();
    bool hold = false;
    if (pos < 0.f) {
      hold = onScrollTopReached();
    } else if (pos > static_cast<float>(this->ScrollBottomPos())) {
      hold = onScrollBottomReached();
    } else {
      return;
    }
    if (!hold) return;
    view->DisableSpring();
    view->SetRestrictWithinPanel(false);
    m_bPauseRestrict = true;
  }

  Engine::Routine RestoreRoutine() {
    co_await Engine::NextFrame{};
    if (UI::UIScrollView* view = this->ScrollView()) {
      view->SetRestrictWithinPanel(true);
      view->RestrictWithinBounds(false);
    }
    while (true) {
      UI::UIScrollView* view = this->ScrollView();
      if (!view || view->CurrentMomentum() == Engine::Vector3{}) break;
      co_await Engine::NextFrame{};
    }
    m_bCheckEventScrollOut = true;
  }

  bool m_bCheckEventScrollOut = false;
  bool m_bPauseRestrict = false;
};

}  // namespace Widgets
