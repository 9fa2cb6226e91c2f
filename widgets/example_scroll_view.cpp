// The sample list's entries, item template, item refresh and screen layout.
#include "widgets/example_scroll_view.h"

#include <array>

#include "ui/ui_camera.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_scroll_bar.h"
#include "ui/ui_scroll_view.h"
#include "ui/ui_sprite.h"

namespace Widgets {

using Engine::SceneObject;

namespace {

// Builds a sample list screen and the data it shows. BuildExampleListScene() makes a UI root and
// camera, then BuildExampleListScreen() adds the backdrop, title, scroll bar and list below that
// root and hands the list its generated entries. Items come from MakeTemplate(), whose component
// keeps handles to the two labels. onRefreshItem() passes an entry to that component, so the same
// item can show different entries over time.
constexpr UI::UIColor kBackdrop{0.23f, 0.29f, 0.36f, 1.f};
constexpr UI::UIColor kPlate{0.96f, 0.94f, 0.89f, 1.f};
constexpr UI::UIColor kPlateEdge{0.84f, 0.80f, 0.72f, 1.f};
constexpr UI::UIColor kText{0.133f, 0.133f, 0.133f, 1.f};  // #222
constexpr UI::UIColor kNumber{0.f, 0.447f, 0.698f, 1.f};   // #0072B2
constexpr UI::UIColor kWhite{1.f, 1.f, 1.f, 1.f};
// Opaque: the bar fades as a group, which sets every widget's alpha alike.
constexpr UI::UIColor kTrack{0.37f, 0.42f, 0.48f, 1.f};
constexpr UI::UIColor kThumb{1.f, 0.784f, 0.239f, 1.f};  // #FFC83D

// Short enough that an item's refresh copies them without allocating.
constexpr std::array<const char*, 10> kAdjectives{"Amber", "Brisk", "Calm", "Dusty", "Eager",
                                                  "Fuzzy", "Giant", "Hazy", "Icy", "Jolly"};
constexpr std::array<const char*, 10> kNouns{"Fox", "Owl", "Bear", "Hawk", "Lynx", "Moth", "Newt", "Orca", "Pike", "Wren"};

}  // namespace

std::vector<ExampleListData> ExampleListData::Generate(int count) {
  std::vector<ExampleListData> out;
  // A negative count would become a huge size in the cast, so it is reserved as 0; the loop then
  // adds nothing and the result is empty.
  out.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    // Neighbours differ in both words, so a stale item stands out.
    const auto a = static_cast<std::size_t>((i * 7) % 10);
    // The adjective repeats every 10 entries, and i / 10 moves the noun on by one each time: i = 3
    // gives "Brisk Wren" and i = 13 gives "Brisk Fox". Names therefore start over only after 100
    // entries.
    const auto n = static_cast<std::size_t>((i * 3 + i / 10) % 10);
    out.push_back({i + 1, std::string(kAdjectives[a]) + " " + kNouns[n]});
  }
  return out;
}

void ExampleListItem::SetLabels(UI::UILabel* numberLabel, UI::UILabel* textLabel) {
  numberLabel_ = numberLabel ? Engine::MakeHandle(*numberLabel) : Engine::Handle<UI::UILabel>{};
  textLabel_ = textLabel ? Engine::MakeHandle(*textLabel) : Engine::Handle<UI::UILabel>{};
}

// Overwrites everything an earlier entry left on the item. The number is stored even if a label is
// gone; a missing label is just skipped.
void ExampleListItem::SetData(const ExampleListData& data) {
  number_ = data.number;
  if (UI::UILabel* label = numberLabel_.Get()) label->SetText(std::to_string(data.number));
  if (UI::UILabel* label = textLabel_.Get()) label->SetText(data.text);
}

Engine::Template ExampleListItem::MakeTemplate(int width, int height) {
  // The sizes are captured by value because the build function can run after this call has
  // returned.
  return {.name = "ExampleListItem", .build = [width, height](SceneObject& root) {
            root.AddComponent<UI::UISprite>(
                UI::UISpriteDef{.widget = {.width = width - 8, .height = height - 8, .depth = 1, .color = kPlateEdge}});
            // The face is smaller than the edge plate and raised by 2, which leaves a thicker rim
            // below: at height 100 the plate spans -46 to 46 and the face -41 to 45.
            SceneObject& face = root.AddChild({.name = "Face", .position = {0.f, 2.f, 0.f}});
            face.AddComponent<UI::UISprite>(
                UI::UISpriteDef{.widget = {.width = width - 12, .height = height - 14, .depth = 2, .color = kPlate}});
            // Positions count from the item's centre, and both labels have a left pivot, so this
            // is where the number begins. At width 600 it starts at -276 and the text at -126; the
            // text's width of 400 ends at 274, inside the face's edge at 294.
            const float left = -static_cast<float>(width) * 0.5f + 24.f;
            SceneObject& number = root.AddChild({.name = "Number", .position = {left, 0.f, 0.f}});
            auto& numberLabel = number.AddComponent<UI::UILabel>(UI::UILabelDef{
                .widget = {.width = 130, .height = 44, .depth = 3, .pivot = UI::UIPivot::Left, .color = kNumber},
                .fontSize = 40,
                .alignment = UI::UITextAlign::Left});
            SceneObject& text = root.AddChild({.name = "Text", .position = {left + 150.f, 0.f, 0.f}});
            auto& textLabel = text.AddComponent<UI::UILabel>(UI::UILabelDef{
                .widget = {.width = width - 200, .height = 40, .depth = 3, .pivot = UI::UIPivot::Left, .color = kText},
                .fontSize = 34,
                .alignment = UI::UITextAlign::Left});
            root.AddComponent<ExampleListItem>().SetLabels(&numberLabel, &textLabel);
          }};
}

// An item without the component is left as it is, so a different template must also carry an
// ExampleListItem to show its data.
void ExampleScrollView::onRefreshItem(SceneObject& item, ExampleListData& data) {
  if (auto* shown = item.GetComponent<ExampleListItem>()) shown->SetData(data);
}

ExampleScrollView& BuildExampleListScreen(SceneObject& uiRoot, const ExampleListScreenDef& def) {
  SceneObject& screen = uiRoot.AddChild({.name = "ExampleListScreen"});
  screen.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = 0});
  SceneObject& backdrop = screen.AddChild({.name = "Backdrop"});
  backdrop.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 720, .height = 1280, .depth = 0, .color = kBackdrop}});
  SceneObject& title = screen.AddChild({.name = "Title", .position = {0.f, 580.f, 0.f}});
  title.AddComponent<UI::UILabel>(
      UI::UILabelDef{.widget = {.width = 600, .height = 60, .depth = 1, .color = kWhite}, .text = "Example list", .fontSize = 48});

  const float listY = -40.f;
  // Puts the bar just outside the list's right edge: with a view width of 600 its centre is at 324
  // and the 12 wide track spans 318 to 330, within the backdrop's 360.
  const float barX = static_cast<float>(def.viewWidth) * 0.5f + 24.f;
  // The scroll bar is a bare group, so that its fade reaches the track and
  // the thumb alike.
  SceneObject& barGroup = screen.AddChild({.name = "ScrollBar", .position = {barX, listY, 0.f}});
  SceneObject& track = barGroup.AddChild({.name = "Track"});
  track.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 12, .height = def.viewHeight, .depth = 1, .color = kTrack}});
  SceneObject& thumb = barGroup.AddChild({.name = "Thumb"});
  auto& thumbSprite = thumb.AddComponent<UI::UISprite>(
      UI::UISpriteDef{.widget = {.width = 12, .height = def.viewHeight, .depth = 2, .color = kThumb}});
  auto& bar = barGroup.AddComponent<UI::UIScrollBar>(UI::UIScrollBarDef{.fill = UI::UIFillDirection::TopToBottom});
  bar.SetForeground(&thumbSprite);

  // Inactive while it is put together, so the list wakes with its scroll
  // view and panel in place.
  SceneObject& listObject = screen.AddChild({.name = "ExampleScrollView", .position = {0.f, listY, 0.f}, .active = false});
  // The list has a panel of its own, so the clipping is set for its items, while the title and the
  // bar keep the screen's panel as their nearest one.
  auto& panel = listObject.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = 1, .clipping = UI::UIClipping::Clip});
  // The region has the same width as the items; at the default sizes it is ten item heights tall.
  panel.SetBaseClipRegion({0.f, 0.f}, {static_cast<float>(def.viewWidth), static_cast<float>(def.viewHeight)});
  listObject.AddComponent<UI::UIScrollView>(UI::UIScrollViewDef{.movement = UI::UIMovement::Vertical});
  auto& list = listObject.AddComponent<ExampleScrollView>(UIBetterScrollViewDef{
      .prefabListItem = ExampleListItem::MakeTemplate(def.viewWidth, def.itemHeight),
      .listItemWidth = def.viewWidth,
      .listItemHeight = def.itemHeight,
      .scrollBar = &bar});
  listObject.SetActive(true);
  list.setDataList(std::make_shared<ExampleScrollView::DataList>(ExampleListData::Generate(def.entryCount)));
  list.setScrollToTop();
  return list;
}

ExampleScrollView& BuildExampleListScene(Engine::Scene& scene, const ExampleListScreenDef& def) {
  SceneObject& root = scene.CreateObject({.name = "UIRoot"});
  root.AddComponent<UI::UIRoot>();
  root.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
  // The root and camera already exist here, since the screen is added as a child of the root.
  return BuildExampleListScreen(root, def);
}

}  // namespace Widgets
