// The art manifest agrees with the SVG files: every image listed, sizes as drawn, slices that fit,
// and each file loads and draws in librsvg, the rasteriser the game uses.
#include <cairo.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// GRIDLOCK_SOURCE_DIR must come from the build as a string literal; the art is read from the
// source tree, not from a copy beside the test binary.
const fs::path kArt = fs::path(GRIDLOCK_SOURCE_DIR) / "assets" / "art";

// A file that cannot be opened gives an empty string and no error here. The failure shows up in
// the caller instead: the JSON parse throws, or the search for the svg tag finds nothing.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Malformed JSON or a missing "images" key throws, which gtest reports as a failure of the calling
// test. Callers keep the result in a named local before looping, because items() refers to the
// object it was called on and a temporary would be gone before the first pass.
nlohmann::json Images() {
  return nlohmann::json::parse(ReadText(kArt / "manifest.json")).at("images");
}

TEST(ArtManifest, ListsExactlyTheSvgFiles) {
  // Sets make the order of the directory listing irrelevant, and comparing them whole fails both
  // ways: a drawing missing from the manifest, or an entry without a file.
  std::set<std::string> files, listed;
  for (const auto& entry : fs::directory_iterator(kArt)) {
    if (entry.path().extension() == ".svg") files.insert(entry.path().filename().string());
  }
  const nlohmann::json images = Images();
  for (const auto& [name, _] : images.items()) listed.insert(name);
  EXPECT_EQ(files, listed);
}

TEST(ArtManifest, SizesMatchEachSvgAndSlicesFit) {
  // The pattern is strict about the root tag: width, height and viewBox in that order with only
  // whitespace between, plain numbers without units, and a viewBox starting at 0 0. The whitespace
  // before width keeps an attribute such as stroke-width from matching.
  const std::regex root(R"re(<svg[^>]*\swidth="([0-9.]+)"\s+height="([0-9.]+)"\s+viewBox="0 0 ([0-9.]+) ([0-9.]+)")re");
  const nlohmann::json images = Images();
  for (const auto& [name, image] : images.items()) {
    SCOPED_TRACE(name);
    const std::string text = ReadText(kArt / name);
    std::smatch m;
    // The match must succeed before the groups are read, since std::stod throws on an empty group.
    // The groups point into text, so text has to outlive m.
    ASSERT_TRUE(std::regex_search(text, m, root));
    const double w = image.at("width").get<double>(), h = image.at("height").get<double>();
    EXPECT_EQ(std::stod(m[1]), w);
    EXPECT_EQ(std::stod(m[2]), h);
    // A viewBox equal to the size means one drawing unit is one pixel.
    EXPECT_EQ(std::stod(m[3]), w);
    EXPECT_EQ(std::stod(m[4]), h);
    if (image.contains("border")) {
      const auto& b = image.at("border");
      const double left = b.at("left"), top = b.at("top"), right = b.at("right"), bottom = b.at("bottom");
      EXPECT_GT(left, 0);
      EXPECT_GT(top, 0);
      EXPECT_GT(right, 0);
      EXPECT_GT(bottom, 0);
      // The comparison is strict: on an image 160 wide, borders of 79 and 80 leave one column,
      // while 80 and 80 leave none and fail.
      EXPECT_LT(left + right, w) << "no middle column left to stretch";
      EXPECT_LT(top + bottom, h) << "no middle row left to stretch";
    }
  }
}

TEST(ArtManifest, HasEveryImageTheGameDraws) {
  struct Expect {
    std::string name;
    double width, height;
    bool sliced;
  };
  std::vector<Expect> expected = {
      {"car_main_h.svg", 220, 110, false}, {"board.svg", 720, 720, false},
      {"background.svg", 720, 1280, false}, {"banner.svg", 720, 110, false},
      {"popup_frame.svg", 160, 160, true},   {"btn_plate.svg", 120, 120, true},
      {"btn_plate_pressed.svg", 120, 120, true}, {"btn_plate_ok.svg", 120, 120, true},
      {"list_item.svg", 160, 100, true},     {"list_item_solved.svg", 160, 100, true},
  };
  // Each index from 0 to 5 adds four images, 24 in all; the upright ones swap the width and height
  // of the flat ones.
  for (int k = 0; k < 6; ++k) {
    const std::string n = std::to_string(k);
    expected.push_back({"car_h_" + n + ".svg", 220, 110, false});
    expected.push_back({"car_v_" + n + ".svg", 110, 220, false});
    expected.push_back({"truck_h_" + n + ".svg", 330, 110, false});
    expected.push_back({"truck_v_" + n + ".svg", 110, 330, false});
  }
  for (const char* icon : {"menu", "hint", "undo", "restart", "prev", "next", "options", "more", "ok",
                           "cancel", "back", "jump_up", "jump_down", "sound_on", "sound_off",
                           "music_on", "music_off", "lock"}) {
    expected.push_back({std::string("icon_") + icon + ".svg", 96, 96, false});
  }
  const nlohmann::json images = Images();
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    // This has to come before the lookups below: operator[] on a const json object with an absent
    // key is undefined behaviour.
    ASSERT_TRUE(images.contains(e.name));
    EXPECT_EQ(images[e.name].at("width").get<double>(), e.width);
    EXPECT_EQ(images[e.name].at("height").get<double>(), e.height);
    // The check works in both directions, so a border added to an image expected to be plain fails
    // as well.
    EXPECT_EQ(images[e.name].contains("border"), e.sliced);
  }
  EXPECT_TRUE(images.contains("star.svg"));
  EXPECT_TRUE(images.contains("logo.svg"));
}

// Loads every listed image with librsvg, checks its intrinsic size, draws it at its design size
// and counts the pixels it covers: a file that parses but draws nothing is caught too.
TEST(ArtManifest, EveryImageLoadsAndDrawsInLibrsvg) {
  const nlohmann::json images = Images();
  for (const auto& [name, image] : images.items()) {
    SCOPED_TRACE(name);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file((kArt / name).c_str(), &error);
    ASSERT_NE(handle, nullptr) << (error != nullptr ? error->message : "");
    double w = 0, h = 0;
    ASSERT_TRUE(rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h));
    EXPECT_EQ(w, image.at("width").get<double>());
    EXPECT_EQ(h, image.at("height").get<double>());

    const std::string text = ReadText(kArt / name);
    if (text.find("<text") == std::string::npos) {   // text would pull fonts into this test
      const int pw = int(w), ph = int(h);
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
      cairo_t* cr = cairo_create(surface);
      // The viewport is the intrinsic size, so the image is drawn at scale 1 and fills the
      // surface.
      const RsvgRectangle viewport{0, 0, w, h};
      EXPECT_TRUE(rsvg_handle_render_document(handle, cr, &viewport, &error));
      // Cairo requires a flush before the pixels are read directly.
      cairo_surface_flush(surface);
      const unsigned char* data = cairo_image_surface_get_data(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      long covered = 0;
      for (int y = 0; y < ph; ++y) {
        // ARGB32 keeps alpha in the top byte of a native-endian 32-bit pixel, which is offset 3 on
        // a little-endian machine. Rows are stepped by stride because cairo may pad them.
        for (int x = 0; x < pw; ++x) covered += data[y * stride + x * 4 + 3] > 128 ? 1 : 0;
      }
      // icons are line art; everything else is a filled shape over most of its image
      const double share = double(covered) / (double(pw) * ph);
      // A 96 by 96 icon has 9216 pixels and needs at least 461 covered; the 720 by 720 board needs
      // more than 103680.
      EXPECT_GT(share, name.rfind("icon_", 0) == 0 ? 0.05 : 0.2);
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
    }
    if (error != nullptr) g_error_free(error);
    g_object_unref(handle);
  }
}

}  // namespace
