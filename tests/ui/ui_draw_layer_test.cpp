// Tests of the layer plan: which items go into the layer and when it is
// built, kept and dropped, the order rule that makes it exact, item
// equality and pixel footprints.
#include "ui/ui_draw_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Mode = UI::DrawLayerPlan::Mode;

// A solid square; its footprint is its design rectangle read as pixels.
struct Square {
  int x, y, size;
  float alpha = 1.f;
};

class LayerPlanTest : public ::testing::Test {
 protected:
  // Plans a frame of squares and writes the plan as "mode layered | live".
  std::string Frame(const std::vector<Square>& squares, UI::DrawLayerKey key = {540, 960, 0.75f, 1}) {
    items_.clear();
    footprints_.clear();
    for (const Square& s : squares) {
      UI::DrawItem item;
      const float x = static_cast<float>(s.x), y = static_cast<float>(s.y), w = static_cast<float>(s.size);
      item.corners = {Engine::Vector2{x, y}, {x, y + w}, {x + w, y + w}, {x + w, y}};
      item.rect = {x, y, w, w};
      item.color = {1.f, 0.5f, 0.25f, s.alpha};
      items_.push_back(item);
      footprints_.push_back({s.x, s.y, s.size, s.size});
    }
    plan_ = layer.Plan(items_, footprints_, key);
    const UI::DrawLayerPlan& plan = plan_;
    static const char* names[] = {"direct", "rebuild", "reuse"};
    std::ostringstream out;
    out << names[static_cast<int>(plan.mode)];
    for (std::size_t i : plan.layered) out << ' ' << i;
    out << " |";
    for (std::size_t i : plan.live) out << ' ' << i;
    return out.str();
  }

  UI::UIDrawLayer layer;
  UI::DrawLayerPlan plan_;
  std::vector<UI::DrawItem> items_;
  std::vector<UI::UIPixelRect> footprints_;
};

// Four squares apart from each other, the second one at `y`.
std::vector<Square> Row(int y, float alpha = 1.f) { return {{0, 0, 10}, {20, y, 10, alpha}, {40, 0, 10}, {60, 0, 10}}; }

TEST_F(LayerPlanTest, ASteadyScreenIsLayeredOnItsThirdFrameAndThenReused) {
  EXPECT_EQ(Frame(Row(0)), "direct | 0 1 2 3") << "nothing was drawn before";
  EXPECT_EQ(Frame(Row(0)), "direct | 0 1 2 3") << "unchanged once is not yet steady";
  EXPECT_EQ(Frame(Row(0)), "rebuild 0 1 2 3 |");
  EXPECT_EQ(Frame(Row(0)), "reuse 0 1 2 3 |");
  EXPECT_EQ(layer.LayeredItems(), 4u);
}

TEST_F(LayerPlanTest, AMovingItemIsDrawnLiveOverTheRestOnceItsMoveIsSteady) {
  for (int i = 0; i < 4; ++i) Frame(Row(0));
  // The layer holds the square where it was: it cannot be used.
  EXPECT_EQ(Frame(Row(5)), "direct | 0 1 2 3");
  EXPECT_EQ(Frame(Row(10)), "rebuild 0 2 3 | 1");
  EXPECT_EQ(Frame(Row(15)), "reuse 0 2 3 | 1");
  EXPECT_EQ(Frame(Row(20)), "reuse 0 2 3 | 1");
  // Once it rests, a layer with it in leaves nothing live.
  EXPECT_EQ(Frame(Row(20)), "reuse 0 2 3 | 1");
  EXPECT_EQ(Frame(Row(20)), "rebuild 0 1 2 3 |");
  EXPECT_EQ(Frame(Row(20)), "reuse 0 1 2 3 |");
}

TEST_F(LayerPlanTest, AChangeOfAlphaAloneMakesAnItemLive) {
  for (int i = 0; i < 4; ++i) Frame(Row(0));
  Frame(Row(0, 0.9f));
  EXPECT_EQ(Frame(Row(0, 0.8f)), "rebuild 0 2 3 | 1");
}

// Which items the steady plan of a drag lays, with square 1 moving among
// others: an item after it that it touches must be drawn after it, so it
// stays live; one before it does not care.
TEST_F(LayerPlanTest, OnlyItemsAfterAMovingItemThatItTouchesStayLive) {
  struct Case {
    const char* what;
    std::vector<Square> (*frame)(int step);
    const char* plan;
  };
  const Case cases[] = {
      {"apart", [](int s) { return std::vector<Square>{{0, 0, 10}, {20, s, 10}, {40, 0, 10}}; }, "reuse 0 2 | 1"},
      {"under an earlier item", [](int s) { return std::vector<Square>{{15, 0, 20}, {20, s, 10}, {40, 0, 10}}; },
       "reuse 0 2 | 1"},
      {"under a later item", [](int s) { return std::vector<Square>{{0, 0, 10}, {20, s, 10}, {15, 0, 20}}; },
       "reuse 0 | 1 2"},
      {"a chain: a later one under the live one",
       [](int s) { return std::vector<Square>{{20, s, 10}, {15, 0, 20}, {30, 0, 20}, {100, 0, 5}}; },
       "reuse 3 | 0 1 2"},
  };
  for (const Case& c : cases) {
    layer = UI::UIDrawLayer{};
    std::string last;
    for (int step = 0; step < 6; ++step) last = Frame(c.frame(step % 2));
    EXPECT_EQ(last, c.plan) << c.what;
  }
}

TEST_F(LayerPlanTest, ANewTargetOrALostLayerDrawsDirectlyUntilTheNextLayer) {
  for (int i = 0; i < 4; ++i) Frame(Row(0));
  ASSERT_TRUE(layer.HasLayer());
  EXPECT_EQ(Frame(Row(0), {600, 960, 0.75f, 1}), "rebuild 0 1 2 3 |") << "the items are steady: a new layer at once";
  EXPECT_EQ(Frame(Row(0), {600, 960, 0.8f, 1}), "rebuild 0 1 2 3 |");
  EXPECT_EQ(Frame(Row(0), {600, 960, 0.8f, 2}), "rebuild 0 1 2 3 |") << "a new backdrop";
  layer.Invalidate();
  EXPECT_FALSE(layer.HasLayer());
  EXPECT_EQ(Frame(Row(0), {600, 960, 0.8f, 2}), "rebuild 0 1 2 3 |");
  // A layer lost in the middle of a drag is built again at once.
  Frame(Row(1));
  EXPECT_EQ(Frame(Row(2)), "rebuild 0 2 3 | 1");
  layer.Invalidate();
  EXPECT_EQ(Frame(Row(3)), "rebuild 0 2 3 | 1");
}

TEST_F(LayerPlanTest, ALayerMissingOneOfItsItemsIsNotUsed) {
  for (int i = 0; i < 4; ++i) Frame(Row(0));
  std::vector<Square> fewer = Row(0);
  fewer.erase(fewer.begin() + 2);
  EXPECT_EQ(Frame(fewer), "direct | 0 1 2");
  EXPECT_EQ(Frame(fewer), "rebuild 0 1 2 |");
  // Two equal items in turn: both must be there for a layer of both.
  const std::vector<Square> twice{{0, 0, 10}, {0, 0, 10}};
  for (int i = 0; i < 3; ++i) Frame(twice);
  EXPECT_EQ(Frame(twice), "reuse 0 1 |");
  EXPECT_EQ(Frame({{0, 0, 10}}), "direct | 0");
}

TEST_F(LayerPlanTest, AListWithoutAFootprintForEachItemIsDrawnDirectly) {
  for (int i = 0; i < 4; ++i) Frame(Row(0));
  footprints_.pop_back();
  const UI::DrawLayerPlan& plan = layer.Plan(items_, footprints_, {540, 960, 0.75f, 1});
  EXPECT_EQ(plan.mode, Mode::Direct);
  EXPECT_EQ(plan.live.size(), 4u);
  EXPECT_FALSE(layer.HasLayer());
}

// The rule that makes a layer exact, over frames of squares that jump,
// fade, come and go at random (a fixed seed): every item is drawn once,
// each part in list order, and no layered item meets a live one that the
// list draws before it. A kept layer also holds exactly the items it was
// built from.
TEST_F(LayerPlanTest, EveryPlanKeepsTheOrderOfItemsThatMeet) {
  std::mt19937 random(20270104);
  std::vector<Square> squares;
  auto pick = [&](unsigned n) { return static_cast<int>(random() % n); };
  auto roll = [&] { return static_cast<unsigned>(random() % 100); };
  for (int i = 0; i < 24; ++i) squares.push_back({pick(200), pick(200), 8 + pick(40)});
  std::vector<UI::DrawItem> layerItems;
  int reused = 0, rebuilt = 0, reusedWithLive = 0;
  for (int frame = 0; frame < 480; ++frame) {
    // Stretches where a few squares drift across the others (a drag),
    // where any square may jump, fade, go or come, and calm ones.
    const int stretch = (frame / 40) % 3;
    if (stretch == 0) {
      for (std::size_t i = 0; i < 3 && i < squares.size(); ++i) {
        squares[i * 7 % squares.size()].x = (frame * 3 + static_cast<int>(i) * 50) % 220;
      }
    } else if (stretch == 1) {
      for (Square& s : squares) {
        const unsigned r = roll();
        if (r < 10u) {
          s.x = pick(200);
        } else if (r < 14u) {
          s.alpha = static_cast<float>(pick(10)) / 10.f;
        }
      }
      if (roll() < 3u) squares.erase(squares.begin() + pick(static_cast<unsigned>(squares.size())));
      if (roll() < 3u) squares.push_back({pick(200), 0, 20});
    }
    Frame(squares);
    const UI::DrawLayerPlan& plan = plan_;
    std::vector<int> seen(items_.size(), 0);
    for (std::size_t i : plan.layered) ++seen[i];
    for (std::size_t i : plan.live) ++seen[i];
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], 1) << "frame " << frame << " item " << i;
    ASSERT_TRUE(std::is_sorted(plan.layered.begin(), plan.layered.end()));
    ASSERT_TRUE(std::is_sorted(plan.live.begin(), plan.live.end()));
    for (std::size_t l : plan.layered) {
      for (std::size_t v : plan.live) {
        if (v > l) break;
        ASSERT_FALSE(UI::FootprintsMeet(footprints_[l], footprints_[v])) << "frame " << frame;
      }
    }
    if (plan.mode == Mode::Rebuild) {
      ++rebuilt;
      layerItems.clear();
      for (std::size_t i : plan.layered) layerItems.push_back(items_[i]);
    }
    if (plan.mode == Mode::Reuse) {
      ++reused;
      if (!plan.live.empty()) ++reusedWithLive;
      ASSERT_EQ(plan.layered.size(), layerItems.size());
      for (std::size_t k = 0; k < layerItems.size(); ++k) ASSERT_TRUE(UI::DrawsSame(items_[plan.layered[k]], layerItems[k]));
    }
  }
  // Calm and drifting stretches build layers and use them.
  EXPECT_GE(rebuilt, 20);
  EXPECT_GE(reused, 200);
  EXPECT_GE(reusedWithLive, 80);
}

TEST(DrawItemSameness, EveryDrawnFieldCountsAndTheWidgetDoesNot) {
  UI::DrawItem base;
  base.kind = UI::DrawKind::Image;
  base.corners = {Engine::Vector2{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  base.rect = {0, 0, 10, 10};
  base.image = "car";
  base.clipped = true;
  base.clip = {0, 0, 5, 5};
  UI::DrawItem text = base;
  text.kind = UI::DrawKind::Text;
  text.text = "12";
  text.fontSize = 40;

  struct Case {
    const char* what;
    const UI::DrawItem* from;
    void (*change)(UI::DrawItem&);
    bool same;
  };
  const Case cases[] = {
      {"a corner", &base, [](UI::DrawItem& i) { i.corners[2].x = 11.f; }, false},
      {"the rectangle", &base, [](UI::DrawItem& i) { i.rect.width = 11.f; }, false},
      {"alpha", &base, [](UI::DrawItem& i) { i.color.a = 0.5f; }, false},
      {"tint", &base, [](UI::DrawItem& i) { i.color.g = 0.5f; }, false},
      {"the image", &base, [](UI::DrawItem& i) { i.image = "truck"; }, false},
      {"the image's part", &base, [](UI::DrawItem& i) { i.uv.width = 0.5f; }, false},
      {"the image's size", &base, [](UI::DrawItem& i) { i.imageSize = {20.f, 20.f}; }, false},
      {"the clip", &base, [](UI::DrawItem& i) { i.clip.x = 1.f; }, false},
      {"clipping", &base, [](UI::DrawItem& i) { i.clipped = false; }, false},
      {"the kind", &base, [](UI::DrawItem& i) { i.kind = UI::DrawKind::Solid; }, false},
      {"the text", &text, [](UI::DrawItem& i) { i.text = "13"; }, false},
      {"the font size", &text, [](UI::DrawItem& i) { i.fontSize = 41; }, false},
      {"bold", &text, [](UI::DrawItem& i) { i.fontStyle = UI::UIFontStyle::Bold; }, false},
      {"the alignment", &text, [](UI::DrawItem& i) { i.align = UI::UITextAlign::Right; }, false},
      {"the depths", &base, [](UI::DrawItem& i) { i.depth = 3; i.panelDepth = 2; }, true},
      {"a text on an image", &base, [](UI::DrawItem& i) { i.text = "unused"; }, true},
      {"an image name on a text", &text, [](UI::DrawItem& i) { i.image = "unused"; }, true},
  };
  for (const Case& c : cases) {
    UI::DrawItem changed = *c.from;
    c.change(changed);
    EXPECT_EQ(UI::DrawsSame(*c.from, changed), c.same) << c.what;
    if (c.same) {
      EXPECT_EQ(UI::ItemDigest(*c.from), UI::ItemDigest(changed)) << c.what;
    }
  }
  // A clip rectangle that is not used does not count.
  UI::DrawItem a = base, b = base;
  a.clipped = b.clipped = false;
  b.clip.x = 3.f;
  EXPECT_TRUE(UI::DrawsSame(a, b));
  EXPECT_EQ(UI::ItemDigest(a), UI::ItemDigest(b));
}

TEST(DrawFootprint, CoversTheQuadWithAMarginAndStaysInItsClip) {
  const UI::PixelQuad quad{UI::PixelPoint{10.2f, 40.f}, {10.2f, 20.7f}, {30.5f, 20.7f}, {30.5f, 40.f}};
  const int m = UI::kFootprintMargin;
  EXPECT_EQ(UI::QuadFootprint(quad), (UI::UIPixelRect{10 - m, 20 - m, 21 + 2 * m, 20 + 2 * m}));
  // A turned quad: its bounds.
  const UI::PixelQuad turned{UI::PixelPoint{0.f, 10.f}, {10.f, 0.f}, {20.f, 10.f}, {10.f, 20.f}};
  EXPECT_EQ(UI::QuadFootprint(turned), (UI::UIPixelRect{-m, -m, 20 + 2 * m, 20 + 2 * m}));
  // A corner that is no number may land anywhere.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const UI::UIPixelRect anywhere = UI::QuadFootprint({UI::PixelPoint{nan, 0.f}, {0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}});
  EXPECT_TRUE(UI::FootprintsMeet(anywhere, {5000, 5000, 1, 1}));
  EXPECT_TRUE(UI::FootprintsMeet(anywhere, {-5000, -5000, 1, 1}));
  // Far off the target it does not overflow.
  const UI::UIPixelRect far = UI::QuadFootprint({UI::PixelPoint{-1e30f, 0.f}, {0.f, 0.f}, {1e30f, 0.f}, {1.f, 1.f}});
  EXPECT_GT(far.width, 0);
  EXPECT_TRUE(UI::FootprintsMeet(far, {0, 0, 1, 1}));

  EXPECT_EQ(UI::ClipFootprint({0, 0, 100, 100}, {10, 20, 30, 40}), (UI::UIPixelRect{10, 20, 30, 40}));
  EXPECT_EQ(UI::ClipFootprint({0, 0, 10, 10}, {20, 20, 5, 5}).width, 0);
  // Rectangles that share an edge share no pixel; an empty one meets nothing.
  EXPECT_FALSE(UI::FootprintsMeet({0, 0, 10, 10}, {10, 0, 10, 10}));
  EXPECT_TRUE(UI::FootprintsMeet({0, 0, 10, 10}, {9, 9, 10, 10}));
  EXPECT_FALSE(UI::FootprintsMeet({0, 0, 0, 10}, {0, 0, 10, 10}));
}

}  // namespace
