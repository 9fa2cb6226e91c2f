// The map selection screen of one level: its name, the scrolling list of
// its maps with their records and stars, back, and the two list jumps.
#pragma once

#include <functional>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "screens/screen_view.h"
#include "ui/screen_slide.h"
#include "model/map_model.h"
#include "widgets/ui_better_scroll_view.h"

namespace UI {
class UILabel;
class UISprite;
}

// The component on each list item: one map's number, record line and stars.
class MapScrollViewItem : public Engine::Component {
 public:
  Engine::Handle<UI::UILabel> nameLabel_{};
  Engine::Handle<UI::UILabel> descLabel_{};
  int index_ = 0;
  std::vector<Engine::Handle<UI::UISprite>> imgStarList_{};
  // The plate, which shows a solved map apart from an unsolved one.
  Engine::Handle<UI::UISprite> plate_{};
  // Told the map's index when the item is tapped; set by its list.
  std::function<void(int)> onSelect_{};
  // The bulb of a record made with a hint ("Face/HintMark").
  Engine::ObjectHandle hintMark_{};

  void SetData(const Data::MapModel& _mapModel);
  void SetStarImg(int starCnt);
  void SetHinted(bool hinted);
  void SetMapScollViewItem(int _index, const Data::MapModel& _mapModel, std::function<void(int)> onSelectCallback);
};

// The list of a level's maps; the entries are the game manager's own maps.
class MapScrollViewBetterList : public Widgets::UIBetterScrollView<Data::MapModel*> {
 public:
  using Widgets::UIBetterScrollView<Data::MapModel*>::UIBetterScrollView;
  // What a tapped item reports, handed to every item shown.
  std::function<void(int)> onSelectMap_{};
  // Whether the record of the map with this index was made with a hint.
  std::function<bool(int)> hintedRecord_{};
  void onRefreshItem(Engine::SceneObject& item, Data::MapModel*& data) override;
};

class LevelSelectView : public ScreenView {
 public:
  static constexpr float kSlideX = 1600.f;
  static constexpr float kSlideDelay = 0.2f;
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr int kJump = 2500;

  Engine::Handle<UI::UILabel> levelNameLabel_{};
  Engine::ObjectHandle backBtn_{};
  Engine::ObjectHandle prev100Btn_{};
  Engine::ObjectHandle next100Btn_{};
  Engine::ObjectHandle firstUnsolvedBtn_{};
  // What the jumps say: the map each goes to.
  Engine::Handle<UI::UILabel> prev100Caption_{};
  Engine::Handle<UI::UILabel> next100Caption_{};
  Engine::Handle<UI::UILabel> firstUnsolvedCaption_{};
  Engine::Handle<UI::UILabel> packProgressLabel_{};
  Engine::Handle<UI::UILabel> packStarLabel_{};
  Engine::Handle<MapScrollViewBetterList> mapScrollViewBetterList_{};
  int selectMapIndex_ = -1;
  bool bBackProgress_ = false;

  void ShowIn(bool bNeedMove);
  void ShowOut(bool bNeedMove);
  Engine::Routine LevelSelectViewMainFSM(CoroutineResultRef coResult, bool bInit);
  // Slides in from the title (the list rebuilt for the level chosen), and
  // stands still behind a game going or coming.
  void ShowScreen(bool forward) override { ShowIn(forward); }
  void HideScreen(bool forward) override { ShowOut(!forward); }
  Engine::Routine ScreenRoutine(CoroutineResultRef result, bool forward) override {
    return LevelSelectViewMainFSM(std::move(result), forward);
  }
  void BackProgress();
  void OnBackProgress() override { BackProgress(); }
  void OnSelectMap(int mapIndex) { selectMapIndex_ = mapIndex; }
  // The pack's progress, and the jumps' targets for where the list stands.
  void RefreshProgress();
  void RefreshJumps();
  // Scrolls the list to the row of the map (0-based).
  void ScrollToMap(int mapIndex);

 protected:
  void Update() override { RefreshJumps(); }
  // The list and the pack's counts follow the session: a solve (one that
  // ends after the player went back too), another writer.
  void OnSessionChanged() override;
  GameManager::GameState State() const override { return GameManager::GameState::LevelSelect; }

 private:
  UI::ScreenSlide slide_{};
};
