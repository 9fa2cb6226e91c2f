// The layer rule of ARCHITECTURE.md, checked on every #include of the source
// tree; a broken arrow names the file, the line and the rule.
#include "tests/layers/layer_rules.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using LayerRules::Check;
using LayerRules::Include;

// One row of the rule table: a file, an include as it would be written in it, and the verdict
// expected from Check. Both paths start at the top of the source tree, and `angled` tells <vector>
// from "vector".
struct Case {
  const char* file;
  const char* include;
  bool angled;
  bool allowed;
};

// The fixture holds no state. It exists so that each Case runs as a test of its own, and a failing
// row does not hide the rows after it.
class LayerRuleTable : public ::testing::TestWithParam<Case> {};

TEST_P(LayerRuleTable, AllowsOnlyTheArrows) {
  const Case& c = GetParam();
  // Check reports the reason for a refusal, so an empty optional means "allowed"; that is why the
  // result is negated before it is compared with the expected verdict.
  const auto broken = Check(c.file, Include{c.include, c.angled});
  EXPECT_EQ(!broken.has_value(), c.allowed) << c.file << " -> " << c.include << ": " << broken.value_or("allowed");
}

INSTANTIATE_TEST_SUITE_P(
    Arrows, LayerRuleTable,
    ::testing::Values(
        // model/: std and engine/log only.
        Case{"model/block.cpp", "model/block.h", false, true},
        Case{"model/block.cpp", "engine/log/log.h", false, true},
        Case{"model/block.cpp", "vector", true, true},
        Case{"model/block.cpp", "ui/callback_list.h", false, false},
        Case{"model/block.cpp", "engine/vector.h", false, false},
        Case{"model/block.cpp", "data/level_file.h", false, false},
        Case{"model/block.cpp", "nlohmann/json.hpp", true, false},
        // engine/ and ui/ point down only.
        Case{"engine/scene.cpp", "engine/prefs/prefs_store.h", false, true},
        Case{"engine/scene.cpp", "ui/ui_root.h", false, false},
        Case{"engine/log/log.cpp", "engine/scene.h", false, false},
        Case{"engine/prefs/sqlite_prefs_store.cpp", "sqlite3.h", true, true},
        Case{"ui/ui_camera.cpp", "engine/scene.h", false, true},
        Case{"ui/ui_camera.cpp", "model/map_model.h", false, false},
        Case{"ui/ui_camera.cpp", "ui/utility.h", false, true},
        Case{"ui/ui_camera.cpp", "board/block_item.h", false, false},
        // The game's folders: ui/, engine/, model/ and each other, never a platform.
        Case{"board/block_item.cpp", "data/level_file.h", false, true},
        Case{"board/block_item.cpp", "audio/sound_manager.h", false, true},
        Case{"board/block_item.cpp", "game/game_manager.h", false, false},
        Case{"board/block_item.cpp", "screens/game_main_view.h", false, false},
        Case{"board/block_item.cpp", "ads/google_ad_manager.h", false, false},
        Case{"screens/menu.cpp", "widgets/block_item.h", false, true},
        Case{"screens/game_main_view.cpp", "board/board_controller.h", false, true},
        Case{"screens/title_view.cpp", "game/view_base.h", false, true},
        Case{"screens/title_view.cpp", "app/game_flow.h", false, false},
        Case{"game/view_base.cpp", "screens/title_view.h", false, false},
        Case{"game/game_manager.cpp", "board/board_controller.h", false, false},
        Case{"game/game_manager.cpp", "ads/google_ad_manager.h", false, true},
        Case{"remotelog/remote_debug.cpp", "game/common_popup_dialog.h", false, false},
        Case{"audio/sound_manager.cpp", "data/local_prefs.h", false, true},
        Case{"audio/sound_manager.cpp", "game/game_manager.h", false, false},
        Case{"widgets/ui_basket.cpp", "board/block_item.h", false, false},
        Case{"data/local_prefs.cpp", "engine/prefs/prefs_store.h", false, true},
        Case{"data/local_prefs.cpp", "engine/scene.h", false, false},
        Case{"data/local_prefs.cpp", "audio/sound_manager.h", false, false},
        Case{"game/game_manager.cpp", "model/map_model.h", false, true},
        Case{"game/game_manager.cpp", "platform/sdl/sdl_window.h", false, false},
        Case{"game/game_manager.cpp", "app/scene_builder.h", false, false},
        Case{"audio/sound.cpp", "SDL_mixer.h", true, false},
        Case{"data/config_manager.cpp", "tools/level_generator.h", false, false},
        // Platform headers have one home each.
        Case{"platform/sdl/sdl_window.cpp", "SDL.h", true, true},
        Case{"platform/sdl/sdl_fonts.cpp", "SDL2/SDL_ttf.h", true, true},
        Case{"platform/sdl/sdl_images.cpp", "librsvg/rsvg.h", true, true},
        Case{"platform/sdl/sdl_images.cpp", "cairo.h", true, true},
        Case{"platform/sdl/sdl_draw.cpp", "ui/ui_draw_list.h", false, true},
        Case{"platform/sdl/sdl_draw.cpp", "game/game_manager.h", false, false},
        Case{"platform/web/web_main.cpp", "emscripten/emscripten.h", true, true},
        Case{"platform/sdl/sdl_window.cpp", "emscripten.h", true, false},
        Case{"engine/headless_backend.cpp", "SDL.h", true, false},
        Case{"ui/ui_label.cpp", "cairo/cairo.h", true, false},
        Case{"app/main.cpp", "SDL.h", true, false},
        Case{"app/main.cpp", "platform/sdl/sdl_window.h", false, true},
        Case{"app/main.cpp", "game/game_manager.h", false, true},
        // Tools, fuzzers, benchmarks and tests.
        Case{"tools/gridlock_levels.cpp", "platform/sdl/sdl_offscreen.h", false, true},
        Case{"tools/gridlock_levels.cpp", "data/level_file.h", false, true},
        Case{"tools/gridlock_levels.cpp", "app/settings.h", false, false},
        Case{"tools/gridlock_levels.cpp", "ui/ui_root.h", false, false},
        Case{"fuzz/level_file_fuzz.cpp", "data/level_file.h", false, true},
        Case{"fuzz/level_file_fuzz.cpp", "ui/ui_root.h", false, false},
        Case{"bench/bench_ui.cpp", "ui/ui_camera.h", false, true},
        Case{"tests/platform/sdl/sdl_window_test.cpp", "SDL.h", true, true},
        // A folder the table does not know is itself a fault.
        Case{"extras/thing.cpp", "vector", true, false},
        Case{"ui/ui_root.cpp", "extras/thing.h", false, false}));

TEST(LayerRules, ScansIncludeLinesWithTheirNumbers) {
  const auto found = LayerRules::ScanIncludes(
      "// #include \"ui/no.h\" in a comment is no include\n"
      "#include <vector>\n"
      "  #  include \"engine/log/log.h\"  // spaced\n"
      "#pragma once\n"
      "#include\"model/block.h\"");
  // This must be an ASSERT: the checks below index the vector up to 2 and would read past its end
  // if fewer includes were found.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].first, 2);
  EXPECT_EQ(found[0].second.path, "vector");
  EXPECT_TRUE(found[0].second.angled);
  EXPECT_EQ(found[1].first, 3);
  EXPECT_EQ(found[1].second.path, "engine/log/log.h");
  EXPECT_FALSE(found[1].second.angled);
  EXPECT_EQ(found[2].first, 5);
  EXPECT_EQ(found[2].second.path, "model/block.h");
}

// The extension is compared with its dot and in exact case, so a file with another ending is not
// scanned until that ending is added here.
bool IsSource(const fs::path& p) {
  const auto ext = p.extension();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// Build folders and hidden folders hold no sources of ours.
bool Skipped(const fs::path& relative) {
  // Just the first path component counts, and it is matched as a prefix: "build-web/gen/a.cpp"
  // gives "build-web" and is skipped, while "ui/build/a.cpp" gives "ui" and is scanned. The path
  // must not be empty, since begin() is dereferenced.
  const std::string top = relative.begin()->string();
  return top.starts_with("build") || top.starts_with(".");
}

TEST(LayerRules, EveryIncludeOfTheSourceTreeKeepsTheArrows) {
  const fs::path root = GRIDLOCK_SOURCE_DIR;
  int files = 0;
  // The iterator is written out instead of using a range-for because pruning a folder needs a call
  // on the iterator itself.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    // The test uses the path relative to the root, so a checkout that itself lies under a folder
    // named "build" is still scanned.
    if (it->is_directory() && Skipped(relative)) {
      // This keeps the next ++it from entering the folder; `continue` alone would skip the
      // folder's own entry but still walk its contents.
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !IsSource(it->path())) continue;
    ++files;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    // The generic form has forward slashes on every platform, which the folder names of the rule
    // table also use.
    const std::string file = relative.generic_string();
    // The loop variable is a non-const reference because the path may be rewritten below. Include
    // owns its string, so the paths do not depend on the temporary text given to the scanner.
    for (auto& [line, include] : LayerRules::ScanIncludes(text.str())) {
      // A quoted include next to its file (a test's own helper) names that file.
      if (!include.angled && !fs::exists(root / include.path) &&
          fs::exists(it->path().parent_path() / include.path)) {
        // For example, "helper.h" included from tests/model/a_test.cpp becomes
        // "tests/model/helper.h", a path whose folder can be looked up. A file found from the root
        // takes precedence, so this runs only when the root has no such path.
        include.path = fs::relative(it->path().parent_path() / include.path, root).generic_string();
      }
      // Check sees the rewritten path, and so does the failure message, which may therefore differ
      // from the text on the reported line.
      if (auto broken = Check(file, include)) {
        // ADD_FAILURE does not end the test, so a single run lists all broken includes.
        ADD_FAILURE() << file << ":" << line << ": #include " << (include.angled ? "<" : "\"") << include.path
                      << (include.angled ? ">" : "\"") << " breaks the layer rule: " << *broken;
      }
    }
  }
  // Without this floor, a root that points at the wrong folder would find nothing to check and
  // pass.
  EXPECT_GT(files, 100) << "the scan found too few sources under " << root;
}

}  // namespace
