// Tests of the browser's draw commands: a small scene encoded by WebDraw and
// read back with the canvas code's op sizes, checked for the ops chosen
// (upright copies, turned images, clips emitted only when they change),
// their rectangles, text placement, colours and the string table.
#include "platform/web/web_draw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "ui/ui_label.h"
#include "ui/ui_overlay.h"
#include "ui/ui_panel.h"
#include "ui/ui_pixel_layout.h"
#include "ui/ui_resources.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Op = Platform::WebDrawOp;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One command read back: its op and its numbers.
struct Command {
  Op op;
  std::vector<float> args;
};

// How many numbers follow each op, as the page's canvas code reads them.
const std::map<Op, std::size_t> kArgs = {{Op::Clear, 3}, {Op::Clip, 4},  {Op::NoClip, 0}, {Op::Solid, 12},
                                         {Op::Copy, 15}, {Op::Image, 23}, {Op::Text, 9},  {Op::Bars, 7}};

// The buffer as commands, End last and nothing after it; any op the canvas
// would not know, or one cut short, fails the test.
std::vector<Command> Decode(const std::vector<float>& buffer) {
  std::vector<Command> out;
  std::size_t i = 0;
  while (i < buffer.size()) {
    const Op op = static_cast<Op>(static_cast<int>(buffer[i++]));
    if (op == Op::End) {
      EXPECT_EQ(i, buffer.size()) << "numbers after End";
      out.push_back({op, {}});
      return out;
    }
    const auto size = kArgs.find(op);
    if (size == kArgs.end()) {
      ADD_FAILURE() << "unknown op " << buffer[i - 1] << " at " << i - 1;
      return out;
    }
    if (i + size->second > buffer.size()) {
      ADD_FAILURE() << "op " << static_cast<int>(op) << " cut short";
      return out;
    }
    out.push_back({op, {buffer.begin() + static_cast<std::ptrdiff_t>(i),
                        buffer.begin() + static_cast<std::ptrdiff_t>(i + size->second)}});
    i += size->second;
  }
  ADD_FAILURE() << "no End";
  return out;
}

std::vector<Op> Ops(const std::vector<Command>& commands) {
  std::vector<Op> ops;
  for (const Command& c : commands) ops.push_back(c.op);
  return ops;
}

std::vector<float> Rect(const UI::UIPixelRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height)};
}

std::vector<float> Slice(const Command& c, std::size_t from, std::size_t count) {
  return {c.args.begin() + static_cast<std::ptrdiff_t>(from),
          c.args.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// The overlay's corner: two lines with an empty one between, right-aligned.
class Corner : public Engine::Component, public UI::UIOverlayDrawer {
 public:
  void OnOverlay(UI::UIOverlay& overlay) override {
    overlay.Label({10, 20, 300, 50}, "a\n\nbc", {.fontSize = 20, .color = {1, 1, 1, 1}, .alignment = UI::UITextAlign::Right});
  }
};

// A canvas of 1800 x 2560 pixels: two pixels a design unit, the design
// origin at pixel (900, 1280), so design (x, y) is pixel (900 + 2x, 1280 - 2y).
// Panels in depth order: art and labels; a clipped pair; one unclipped
// solid; a single item clipped elsewhere.
class WebDrawTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1800;
  static constexpr int kHeight = 2560;

  WebDrawTest() {
    art.SetImageSize("sky", {720, 1000});
    art.SetImageSize("car", {220, 110});
    art.SetImageSize("icons", {200, 100});
    art.SetImageSize("gem", {100, 100});
    UI::UIResources::Install(scene, &art);
    SceneObject& root = scene.CreateObject({.name = "UIRoot"});
    root.AddComponent<UI::UIRoot>();
    SceneObject& main = Panel(root, "Main", 0);
    using UI::UIPivot;
    Add<UI::UISprite>(main, "Car", {-200, -400, 0},
                      UI::UISpriteDef{.widget = {.width = 220, .height = 110, .depth = 0, .pivot = UIPivot::BottomLeft,
                                                 .color = {1, 0.5f, 0, 0.5f}},
                                      .image = "car"});
    // The right half of a strip of two icons.
    Add<UI::UISprite>(main, "Half", {100, -300, 0},
                      UI::UISpriteDef{.widget = {.width = 100, .height = 100, .depth = 1, .pivot = UIPivot::BottomLeft},
                                      .image = "icons", .uvRect = {0.5f, 0.f, 0.5f, 1.f}});
    Add<UI::UISprite>(main, "Gem", {-100, 0, 0},
                      UI::UISpriteDef{.widget = {.width = 100, .height = 100, .depth = 2}, .image = "gem"}, 30.f);
    // Labels exactly one line high, so the line's top is the widget's.
    const std::pair<const char*, UI::UITextAlign> labels[] = {
        {"Left", UI::UITextAlign::Left}, {"Mid", UI::UITextAlign::Center}, {"Right", UI::UITextAlign::Right}};
    for (int i = 0; i < 3; ++i) {
      label[i] = &Add<UI::UILabel>(
          main, labels[i].first, {0, 300 - 100.f * static_cast<float>(i), 0},
          UI::UILabelDef{.widget = {.width = 400, .height = 40, .depth = 3 + i, .color = {0, 1, 0, 1}},
                         .text = labels[i].first, .fontSize = 40, .alignment = labels[i].second});
    }
    label[2]->SetFontStyle(UI::UIFontStyle::Bold);
    main.AddChild({.name = "Corner"}).AddComponent<Corner>();

    SceneObject& pair = Panel(root, "Pair", 1);
    pair.GetComponent<UI::UIPanel>()->SetClipping(UI::UIClipping::Clip);
    pair.GetComponent<UI::UIPanel>()->SetBaseClipRegion({150, 550}, {100, 100});
    Add<UI::UISprite>(pair, "P1", {150, 550, 0}, UI::UISpriteDef{.widget = {.width = 60, .height = 60, .depth = 0}});
    Add<UI::UISprite>(pair, "P2", {160, 560, 0}, UI::UISpriteDef{.widget = {.width = 60, .height = 60, .depth = 1}});

    SceneObject& plain = Panel(root, "Plain", 2);
    Add<UI::UISprite>(plain, "Blue", {0, -100, 0},
                      UI::UISpriteDef{.widget = {.width = 100, .height = 50, .pivot = UIPivot::BottomLeft,
                                                 .color = {0, 0, 1, 1}}});

    SceneObject& last = Panel(root, "Last", 3);
    last.GetComponent<UI::UIPanel>()->SetClipping(UI::UIClipping::Clip);
    last.GetComponent<UI::UIPanel>()->SetBaseClipRegion({-200, -500}, {50, 80});
    Add<UI::UISprite>(last, "L1", {-200, -500, 0}, UI::UISpriteDef{.widget = {.width = 100, .height = 100}});
  }

  static SceneObject& Panel(SceneObject& parent, const std::string& name, int depth) {
    SceneObject& o = parent.AddChild({.name = name});
    o.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = depth});
    return o;
  }
  template <class T, class Def>
  static T& Add(SceneObject& parent, const std::string& name, Vector3 at, Def def, float rotation = 0.f) {
    return parent.AddChild({.name = name, .position = at, .rotation = rotation}).AddComponent<T>(std::move(def));
  }

  std::vector<Command> Encode(Platform::WebDraw& draw) {
    list = &draw.Prepare(scene, kWidth, kHeight);
    return Decode(draw.Encode());
  }
  const UI::DrawItem& Item(const std::string& image) const {
    const auto& items = list->Items();
    const auto it = std::find_if(items.begin(), items.end(), [&](const UI::DrawItem& d) { return d.image == image; });
    EXPECT_NE(it, items.end()) << image;
    return *it;
  }

  UI::FixedMetricsResources art;
  Engine::Scene scene{{.screenWidth = kWidth, .screenHeight = kHeight}};
  UI::UILabel* label[3] = {};
  const UI::UIDrawList* list = nullptr;
  const UI::UIColor clear{0.2f, 0.4f, 0.6f, 1.f};
};

TEST_F(WebDrawTest, EachItemBecomesItsCommandWithClipsOnlyWhereTheyChange) {
  Platform::WebDraw draw({.resources = &art, .clearColor = clear, .backdropImage = "sky"});
  const auto commands = Encode(draw);
  ASSERT_THAT(Ops(commands),
              ElementsAre(Op::Clear, Op::Copy, Op::Copy, Op::Copy, Op::Bars,     // the backdrop
                          Op::Copy, Op::Copy, Op::Image, Op::Text, Op::Text, Op::Text,  // the main panel
                          Op::Clip, Op::Solid, Op::Solid, Op::NoClip, Op::Solid,  // a clipped pair, one unclipped
                          Op::Clip, Op::Solid, Op::NoClip,                        // the list ends clipped
                          Op::Text, Op::Text, Op::End));                          // the overlay
  const auto& strings = draw.Strings();
  auto name = [&](const Command& c) {
    const auto n = static_cast<std::size_t>(c.args[0]);
    return n < strings.size() ? strings[n] : std::string("?");
  };
  EXPECT_THAT(commands[0].args, ElementsAre(51, 102, 153));

  // The backdrop: 1440 x 2000 tiles from the centred one at x 180, its bars
  // above y 280 and below 2280.
  const float tileX[] = {-1260, 180, 1620};
  for (int i = 0; i < 3; ++i) {
    const Command& tile = commands[1 + static_cast<std::size_t>(i)];
    EXPECT_EQ(name(tile), "sky");
    EXPECT_THAT(tile.args, ElementsAre(tile.args[0], 1440, 2000, 0, 0, 1440, 2000, tileX[i], 280, 1440, 2000,
                                       255, 255, 255, 1));
  }
  EXPECT_EQ(name(commands[4]), "sky");
  EXPECT_THAT(Slice(commands[4], 1, 6), ElementsAre(1440, 2000, 280, 2280, kWidth, kHeight));

  // Upright images are copies: the car whole at twice its size, tinted; the
  // icons' right half from a raster of the whole strip.
  const Command& car = commands[5];
  EXPECT_EQ(name(car), "car");
  EXPECT_THAT(Slice(car, 1, 14),
              ElementsAre(440, 220, 0, 0, 440, 220, 500, 1860, 440, 220, 255, 128, 0, 128.f / 255.f));
  const Command& half = commands[6];
  EXPECT_EQ(name(half), "icons");
  EXPECT_THAT(Slice(half, 1, 10), ElementsAre(400, 200, 200, 0, 200, 200, 1100, 1680, 200, 200));
  // The same rectangles as the geometry every backend shares.
  const auto m = UI::PixelMapping::ForTarget(kWidth, kHeight, 2.f);
  for (const Command* c : {&car, &half}) {
    const UI::DrawItem& item = Item(name(*c));
    const auto copy = UI::UprightImageCopy(m.Quad(item.corners), UI::ImageTexCoords(item), static_cast<int>(c->args[1]),
                                           static_cast<int>(c->args[2]));
    ASSERT_TRUE(copy && copy->visible) << name(*c);
    EXPECT_EQ(Slice(*c, 3, 4), Rect(copy->source));
    EXPECT_EQ(Slice(*c, 7, 4), Rect(copy->dest));
  }

  // A turned image: its quad about the gem's centre at pixel (700, 1280),
  // the whole 200 x 200 raster's corners in the same order.
  const Command& gem = commands[7];
  EXPECT_EQ(name(gem), "gem");
  EXPECT_THAT(Slice(gem, 1, 2), ElementsAre(200, 200));
  const auto quad = m.Quad(Item("gem").corners);
  float sx = 0, sy = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(gem.args[3 + 2 * k], quad[k].x);
    EXPECT_FLOAT_EQ(gem.args[4 + 2 * k], quad[k].y);
    sx += quad[k].x / 4;
    sy += quad[k].y / 4;
  }
  EXPECT_NEAR(sx, 700, 1e-3);
  EXPECT_NEAR(sy, 1280, 1e-3);
  EXPECT_GT(std::abs(quad[0].x - quad[1].x), 50.f);  // turned: its left edge is not upright
  EXPECT_THAT(Slice(gem, 11, 12), ElementsAre(0, 200, 0, 0, 200, 0, 200, 200, 255, 255, 255, 1));

  // Text at 80 pixels (40 units, two pixels each), 40 pixels a glyph, placed
  // by its alignment in the 800-pixel widget from x 500; the top of the line
  // is the widget's.
  struct Placed {
    const char* text;
    float bold, x, top;
  };
  // Left from 500; "Mid", 120 wide, about 900; "Right", 200 wide, to 1300.
  const Placed placed[] = {{"Left", 0, 500, 640}, {"Mid", 0, 840, 840}, {"Right", 1, 1100, 1040}};
  for (std::size_t k = 0; k < 3; ++k) {
    const Command& text = commands[8 + k];
    EXPECT_EQ(name(text), placed[k].text);
    EXPECT_THAT(Slice(text, 1, 8), ElementsAre(80, placed[k].bold, placed[k].x, placed[k].top, 0, 255, 0, 1))
        << placed[k].text;
  }

  // The clipped pair: one clip for both, the region's edges in pixels.
  EXPECT_THAT(commands[11].args, ElementsAre(1100, 80, 200, 200));
  EXPECT_THAT(commands[15].args, ElementsAre(900, 1480, 900, 1380, 1100, 1380, 1100, 1480, 0, 0, 255, 1));
  EXPECT_THAT(commands[16].args, ElementsAre(450, 2200, 100, 160));

  // The overlay in screen pixels at its own size, right-aligned, a line
  // apart; the empty line takes its space only.
  EXPECT_EQ(name(commands[19]), "a");
  EXPECT_THAT(Slice(commands[19], 1, 8), ElementsAre(20, 0, 300, 20, 255, 255, 255, 1));
  EXPECT_EQ(name(commands[20]), "bc");
  EXPECT_THAT(Slice(commands[20], 1, 8), ElementsAre(20, 0, 290, 60, 255, 255, 255, 1));
}

TEST_F(WebDrawTest, StringsAreNumberedOnceAndAnnouncedWhenNew) {
  Platform::WebDraw draw({.resources = &art, .backdropImage = "sky"});
  const std::vector<std::string> all = {"sky", "car", "icons", "gem", "Left", "Mid", "Right", "a", "bc"};
  // Every command's string number points at a name of the table, each name
  // once; `usedAll`: the table holds only names this frame uses.
  auto check = [&](const std::vector<Command>& commands, bool usedAll) {
    const auto& strings = draw.Strings();
    EXPECT_EQ(std::set<std::string>(strings.begin(), strings.end()).size(), strings.size()) << "a name numbered twice";
    std::set<std::string> used;
    for (const Command& c : commands) {
      if (c.op != Op::Copy && c.op != Op::Image && c.op != Op::Text && c.op != Op::Bars) continue;
      const auto n = static_cast<std::size_t>(c.args[0]);
      ASSERT_LT(n, strings.size());
      EXPECT_EQ(static_cast<float>(n), c.args[0]);
      used.insert(strings[n]);
    }
    if (usedAll) {
      EXPECT_EQ(used, std::set<std::string>(strings.begin(), strings.end()));
    }
  };

  check(Encode(draw), true);
  EXPECT_THAT(draw.Strings(), ::testing::UnorderedElementsAreArray(all));
  EXPECT_EQ(draw.TakeNewStrings(), 0u);
  // The same frame again numbers nothing new.
  check(Encode(draw), true);
  EXPECT_EQ(draw.TakeNewStrings(), all.size());
  EXPECT_EQ(draw.Strings().size(), all.size());
  // A changed text: only it is new, numbered after the rest.
  label[1]->SetText("Moved");
  check(Encode(draw), false);
  EXPECT_EQ(draw.TakeNewStrings(), all.size());
  ASSERT_EQ(draw.Strings().size(), all.size() + 1);
  EXPECT_EQ(draw.Strings().back(), "Moved");
  EXPECT_EQ(draw.TakeNewStrings(), all.size() + 1);

  // Forgotten: numbering starts over with what this frame uses.
  draw.ForgetStrings();
  EXPECT_TRUE(draw.Strings().empty());
  label[1]->SetText("Mid");
  check(Encode(draw), true);
  EXPECT_EQ(draw.TakeNewStrings(), 0u);
  EXPECT_THAT(draw.Strings(), ::testing::UnorderedElementsAreArray(all));
}

TEST_F(WebDrawTest, WithoutResourcesImagesAreSolidsAndTextIsLeftOut) {
  Platform::WebDraw draw({.clearColor = clear, .backdropImage = "sky"});
  const auto commands = Encode(draw);
  ASSERT_THAT(Ops(commands), ElementsAreArray({Op::Clear, Op::Solid, Op::Solid, Op::Solid, Op::Clip, Op::Solid,
                                               Op::Solid, Op::NoClip, Op::Solid, Op::Clip, Op::Solid, Op::NoClip,
                                               Op::End}));
  EXPECT_TRUE(draw.Strings().empty());
  // The car's quad with its tint.
  EXPECT_THAT(commands[1].args,
              ElementsAre(500, 2080, 500, 1860, 940, 1860, 940, 2080, 255, 128, 0, 128.f / 255.f));
  // The turned gem keeps its turned quad.
  const auto quad = UI::PixelMapping::ForTarget(kWidth, kHeight, 2.f).Quad(Item("gem").corners);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(commands[3].args[2 * k], quad[k].x);
    EXPECT_FLOAT_EQ(commands[3].args[2 * k + 1], quad[k].y);
  }
}

TEST_F(WebDrawTest, AnEmptySceneIsAClearAndEnd) {
  Engine::Scene empty;
  Platform::WebDraw draw({.resources = &art, .clearColor = {1, 0, 0.5f, 1}});
  draw.Prepare(empty, 300, 200);
  EXPECT_THAT(Ops(Decode(draw.Encode())), ElementsAre(Op::Clear, Op::End));
  EXPECT_THAT(Decode(draw.Encode())[0].args, ElementsAre(255, 0, 128));
}

}  // namespace
