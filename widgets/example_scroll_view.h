// The sample list screen: 3,000 generated entries, each item showing its
// entry's number and text, through the virtual scroll view.
#pragma once

#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/object_template.h"
#include "engine/scene.h"
#include "widgets/ui_better_scroll_view.h"

namespace UI {
class UILabel;
class UIScrollBar;
}  // namespace UI

namespace Widgets {

struct ExampleListData {
  int number = 0;  // from 1
  std::string text{};

  // `count` entries numbered from 1, each with a short made-up name.
  static std::vector<ExampleListData> Generate(int count);
};

// The component on each item of the sample list.
class ExampleListItem : public Engine::Component {
 public:
  void SetLabels(UI::UILabel* numberLabel, UI::UILabel* textLabel);
  void SetData(const ExampleListData& data);

  int Number() const { return number_; }
  UI::UILabel* NumberLabel() const { return numberLabel_.Get(); }
  UI::UILabel* TextLabel() const { return textLabel_.Get(); }

  // The item's template: a plate with the number on the left and the text
  // beside it.
  static Engine::Template MakeTemplate(int width, int height);

 private:
  Engine::Handle<UI::UILabel> numberLabel_{};
  Engine::Handle<UI::UILabel> textLabel_{};
  int number_ = 0;
};

class ExampleScrollView : public UIBetterScrollView<ExampleListData> {
 public:
  using UIBetterScrollView<ExampleListData>::UIBetterScrollView;
  void onRefreshItem(Engine::SceneObject& item, ExampleListData& data) override;
};

struct ExampleListScreenDef {
  int entryCount = 3000;
  // The list's visible region, centred on the screen below the title.
  int viewWidth = 600;
  int viewHeight = 1000;
  int itemHeight = 100;
};

// Builds the screen (backdrop, title, list, scroll bar) under `uiRoot`, the
// object holding the UI root, fills the list and puts it at its top. The
// list lays itself out on the next frame.
ExampleScrollView& BuildExampleListScreen(Engine::SceneObject& uiRoot, const ExampleListScreenDef& def = {});

// The same in a scene of its own: a UI root with its camera, then the screen.
ExampleScrollView& BuildExampleListScene(Engine::Scene& scene, const ExampleListScreenDef& def = {});

}  // namespace Widgets
