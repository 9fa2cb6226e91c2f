// The title screen's layout: the logo, the four packs with their progress,
// the other ways to play and the small row. Positions are design units with
// the origin at the centre and y up; the comments give the design bands
// top-down (y down), as the art direction counts them.
#include <array>
#include <utility>

#include "app/draw_depths.h"
#include "app/scene_parts.h"
#include "app/screen_layouts.h"
#include "app/screen_table.h"
#include "screens/title_view.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"

namespace App {

namespace {

// The four packs' buttons: design 470 to 928.
void BuildPackButtons(SceneObject& o, TitleView& view) {
  const std::array<std::pair<const char*, const char*>, 4> levels{
      {{"easyBtn", N_("Easy")}, {"normalBtn", N_("Normal")}, {"hardBtn", N_("Hard")}, {"randomBtn", N_("Random")}}};
  Engine::ObjectHandle* fields[] = {&view.easyBtn_, &view.normalBtn_, &view.hardBtn_, &view.randomBtn_};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const Button b = MakeButton(o, {.name = levels[i].first,
                                    .at = {0.f, Y(522.f + 118.f * static_cast<float>(i)), 0.f},
                                    .width = 460,
                                    .height = 104,
                                    .depth = 2,
                                    .plate = i == 3 ? "btn_plate_ok" : "btn_plate",
                                    .text = levels[i].second,
                                    .textSize = 48});
    *fields[i] = b.object->GetHandle();
    // The pack's name on the left, its progress on the right: solved of
    // all over the stars earned.
    b.text->Object().SetLocalPosition({-95.f, 0.f, 0.f});
    b.text->SetWidth(240);
    SceneObject& face = *b.text->Object().Parent();
    view.packSolvedLabels_.push_back(H(Label(face, {.name = "packSolvedLabel",
                                                    .at = {120.f, 20.f, 0.f},
                                                    .width = 190,
                                                    .height = 36,
                                                    .depth = 4,
                                                    .text = "0 / 0",
                                                    .size = 30,
                                                    .color = kInk})));
    Sprite(face, {.name = "packStar", .at = {92.f, -22.f, 0.f}, .width = 34, .height = 34, .depth = 4, .image = "star"});
    view.packStarLabels_.push_back(H(Label(face, {.name = "packStarLabel",
                                                  .at = {150.f, -22.f, 0.f},
                                                  .width = 90,
                                                  .height = 36,
                                                  .depth = 4,
                                                  .text = "0",
                                                  .size = 30,
                                                  .color = kInk})));
  }
}

}  // namespace

TitleView& BuildTitle(SceneObject& root) {
  SceneObject& o = root.AddChild({.name = "TitleView"});
  Panel(o, kTitleDepth);
  Sprite(o, {.name = "Background", .width = 720, .height = 1280, .depth = 0, .image = "background"});
  // Logo: design 170 to 400.
  // The image's 680 x 220 at the plate's old size: its plate is centred.
  Sprite(o, {.name = "Logo", .at = {0.f, Y(285.f), 0.f}, .width = 593, .height = 192, .depth = 1, .image = "logo"});
  Label(o, {.name = "Tagline",
            .at = {0.f, Y(430.f), 0.f},
            .width = 640,
            .height = 44,
            .depth = 1,
            .text = N_("Slide the cars. Free the red one."),
            .size = 32,
            .color = kSoftWhite});
  auto& view = o.AddComponent<TitleView>();
  BuildPackButtons(o, view);
  // The ways to play outside the packs: design 955 to 1065.
  const float otherY = Y(1010.f);
  const Button daily = MakeButton(o, {.name = "dailyBtn", .at = {-230.f, otherY, 0.f}, .width = 210, .height = 110,
                                      .depth = 2, .caption = N_("Not played"), .captionSize = 26, .text = N_("Daily"),
                                      .textSize = 40});
  view.dailyBtn_ = daily.object->GetHandle();
  daily.object->AddComponent<UI::UIInactiveLook>();
  view.dailyLineLabel_ = H(*daily.caption);
  view.playCodeBtn_ = MakeButton(o, {.name = "playCodeBtn", .at = {0.f, otherY, 0.f}, .width = 210, .height = 110,
                                     .depth = 2, .text = N_("Play a code"), .textSize = 32})
                          .object->GetHandle();
  view.myPuzzlesBtn_ = MakeButton(o, {.name = "myPuzzlesBtn", .at = {230.f, otherY, 0.f}, .width = 210, .height = 110,
                                      .depth = 2, .text = N_("My puzzles"), .textSize = 32})
                           .object->GetHandle();
  // The small row: design 1095 to 1235.
  const float rowY = Y(1165.f);
  view.optionBtn_ = MakeButton(o, {.name = "optionBtn", .at = {-255.f, rowY, 0.f}, .width = 140, .height = 140,
                                   .depth = 2, .icon = "icon_options", .caption = N_("Options"), .captionSize = 28})
                        .object->GetHandle();
  // The statistics screen's entry (screen_table.h opens it).
  MakeButton(o, {.name = "statsBtn", .at = {-85.f, rowY, 0.f}, .width = 140, .height = 140, .depth = 2,
                 .icon = "icon_stats", .caption = N_("Stats"), .captionSize = 28});
  view.moreGamesBtn_ = MakeButton(o, {.name = "moreGamesBtn", .at = {85.f, rowY, 0.f}, .width = 140, .height = 140,
                                      .depth = 2, .icon = "icon_more", .caption = N_("More"), .captionSize = 28})
                           .object->GetHandle();
  // Another game's store page: it wears the banner's "Ad" tag and no play
  // arrow, so it reads as the promotion it is.
  const Button promo = MakeButton(o, {.name = "promoLinkBtn", .at = {255.f, rowY, 0.f}, .width = 140, .height = 140,
                                      .depth = 2, .icon = "icon_more", .caption = N_("Parking"), .captionSize = 28,
                                      .plate = "btn_plate_ok"});
  view.promoLinkBtn_ = promo.object->GetHandle();
  SceneObject& tag = promo.caption->Object().Parent()->AddChild({.name = "AdTag", .position = {44.f, 58.f, 0.f}});
  // As wide as its word needs, from the 56 that "Ad" takes.
  const char* adWord = Engine::Tr("Ad");
  const int tagWidth = UI::BoxWidthFor(o.GetScene(), adWord, 28, 56, 6);
  tag.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = tagWidth, .height = 34, .depth = 5, .color = kInk}});
  Label(tag, {.name = "AdTagLabel", .width = tagWidth, .height = 32, .depth = 6, .text = adWord, .size = 28, .color = kGold});
  return view;
}

}  // namespace App
