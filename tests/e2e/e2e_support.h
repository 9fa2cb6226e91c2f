// End-to-end test support: plays a script in a fresh `gridlock --headless`
// process on a data folder of the test's own, and reads back the dumps and
// the stored values it left.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/screen_layouts.h"
#include "board/board_view_builder.h"
#include "data/level_file.h"
#include "engine/prefs/prefs_store.h"
#include "model/branch_and_bound.h"
#include "model/level_data.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace E2E {

using nlohmann::json;

// The objects of a dump whose path is `tail` or ends in "/" + tail.
inline std::vector<const json*> Matches(const json& dump, std::string_view tail) {
  std::vector<const json*> out;
  for (const json& o : dump.at("objects")) {
    const std::string& path = o.at("path").get_ref<const std::string&>();
    if (path == tail || (path.size() > tail.size() && path.ends_with(tail) &&
                         path[path.size() - tail.size() - 1] == '/')) {
      out.push_back(&o);
    }
  }
  return out;
}

// The one object named by the tail; a failure (and an empty object) when
// there is none or several.
inline const json& Object(const json& dump, std::string_view tail) {
  static const json none = json::object();
  const auto found = Matches(dump, tail);
  if (found.size() != 1) {
    ADD_FAILURE() << "\"" << tail << "\" names " << found.size() << " objects in the dump";
    return none;
  }
  return *found.front();
}

// Whether any object the tail names is active (none may exist at all).
inline bool AnyActive(const json& dump, std::string_view tail) {
  for (const json* o : Matches(dump, tail)) {
    if (o->value("active", false)) return true;
  }
  return false;
}
inline bool Active(const json& dump, std::string_view tail) { return Object(dump, tail).value("active", false); }
inline std::string Label(const json& dump, std::string_view tail) { return Object(dump, tail).value("label", "?"); }
inline int GameValue(const json& dump, const char* key) {
  const json& game = dump.at("game");
  return game.is_object() ? game.at(key).get<int>() : -1;
}

// The centre of an object's rectangle, as a script's point target.
inline std::string PointOf(const json& object) {
  const json& r = object.at("rect");
  const double x = r[0].get<double>() + r[2].get<double>() / 2.0;
  const double y = r[1].get<double>() + r[3].get<double>() / 2.0;
  return std::to_string(x) + "," + std::to_string(y);
}

// Where the list item of map `number` (as shown) stands in the dump's
// objects: the index of its name label, whose item's description and stars
// follow it in tree order. -1 when no shown item carries that number.
inline int ItemIndex(const json& dump, int number) {
  const json& objects = dump.at("objects");
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    const std::string& path = o.at("path").get_ref<const std::string&>();
    if (o.value("active", false) && path.find("LevelSelectView/") != std::string::npos &&
        path.ends_with("/nameLabel") && o.value("label", "") == std::to_string(number)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}
inline std::string ItemDesc(const json& dump, int number) {
  const int i = ItemIndex(dump, number);
  if (i < 0) return "no item " + std::to_string(number);
  const json& desc = dump.at("objects")[static_cast<std::size_t>(i) + 1];
  EXPECT_TRUE(desc.at("path").get<std::string>().ends_with("/descLabel"));
  return desc.value("label", "?");
}

// Star images lit (tinted white) among the objects whose paths end in
// "<stars>/star0", "/star1", "/star2" from index `from` on.
inline int LitStars(const json& dump, std::string_view stars, std::size_t from = 0) {
  int lit = 0;
  const json& objects = dump.at("objects");
  for (int k = 0; k < 3; ++k) {
    const std::string tail = std::string(stars) + "/star" + std::to_string(k);
    for (std::size_t i = from; i < objects.size(); ++i) {
      if (objects[i].at("path").get<std::string>().ends_with(tail)) {
        const json& c = objects[i].at("color");
        if (c[0] == 1.0 && c[1] == 1.0 && c[2] == 1.0) ++lit;
        break;
      }
    }
  }
  return lit;
}
inline int ItemLitStars(const json& dump, int number) {
  const int i = ItemIndex(dump, number);
  return i < 0 ? -1 : LitStars(dump, "Stars", static_cast<std::size_t>(i));
}

// The star rule as the game states it (32-bit float product for the
// two-star bound).
inline int Stars(int moveCnt, int perfect) {
  if (moveCnt < 1) return 0;
  if (moveCnt <= perfect) return 3;
  const float bound = static_cast<float>(perfect) * 1.2f;
  return moveCnt <= static_cast<int>(std::ceil(bound)) ? 2 : 1;
}

// A cell of the game screen's board as it is drawn, in design units.
inline constexpr double kGameCell = BoardView::kCellSize * static_cast<double>(App::kGameBoardScale);

// A block's rectangle in the dump, as [x, y, w, h].
inline json BlockRect(const json& dump, int id) { return Object(dump, "BoardController/block" + std::to_string(id)).value("rect", json::array()); }

// The shipped level file, parsed.
inline Data::LevelData ShippedLevel(const std::string& name, int index) {
  std::ifstream in(std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets" / "levels" / (name + ".json"),
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  Data::LevelData level(index);
  EXPECT_TRUE(GameData::LoadLevelText(name, text.str(), level)) << name;
  return level;
}

// One player's move: block id and signed cells along its axis.
struct Move {
  int blockId;
  int cells;
};

// The solver's moves for the map, then the main block's slide to the exit
// column: the whole solution as a player plays it.
inline std::vector<Move> Solution(const Data::MapModel& map) {
  Data::BranchAndBound solver;
  std::vector<Move> moves;
  if (!solver.FindPath(map) || !solver.result_) {
    ADD_FAILURE() << "the solver found no way";
    return moves;
  }
  Data::MapModel board(map);
  for (const Data::Path& p : solver.result_->bestPathList_) {
    moves.push_back({p.blockId_, p.moveVal_});
    EXPECT_TRUE(board.MoveBlock(p.blockId_, p.moveVal_));
  }
  const Data::Block& main = board.lstBlockList_.front();
  if (main.x() < 4) moves.push_back({main.id_, 4 - main.x()});
  return moves;
}

// The drag lines that play the moves on a board whose cell is `cell`
// design units, each followed by the wait for its 0.15 s snap.
inline std::string DragLines(const Data::MapModel& map, const std::vector<Move>& moves, double cell) {
  std::string script;
  for (const Move& m : moves) {
    bool vertical = false;
    for (const Data::Block& b : map.lstBlockList_) {
      if (b.id_ == m.blockId) vertical = b.type_ == Data::Block::Type::Vertical;
    }
    const double d = m.cells * cell;
    // Board rows count up, script y runs down.
    script += "drag block" + std::to_string(m.blockId) + " " + std::to_string(vertical ? 0.0 : d) + " " +
              std::to_string(vertical ? -d : 0.0) + " 0.25\nwait 0.3\n";
  }
  return script;
}

class GameTest : public ::testing::Test {
 protected:
  // Plays the script in a new process on this test's data folder. Each
  // "dump NAME" in the script writes the dump that Dump(NAME) reads.
  TestSupport::CommandOutcome Play(const std::string& script, bool expectOk = true) {
    std::string text;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("dump ", 0) == 0) line = "dump " + (dir_ / (line.substr(5) + ".json")).string();
      if (line.rfind("screenshot ", 0) == 0) line = "screenshot " + (dir_ / (line.substr(11) + ".png")).string();
      text += line + "\n";
    }
    const auto file = dir_ / ("play" + std::to_string(++runs_) + ".script");
    std::ofstream(file) << text;
    const auto run = TestSupport::RunCommand(std::string(GRIDLOCK_BINARY) + " --headless --size " + size_ + " --log-level " + logLevel_ +
                                                 " --data-dir " + TestSupport::Quoted(DataDir().string()) +
                                                 " --script " + TestSupport::Quoted(file.string()) + extraArgs_,
                                             dir_.Path());
    if (expectOk) {
      EXPECT_EQ(run.status, 0) << run.err;
    }
    return run;
  }

  json Dump(const std::string& name) {
    std::ifstream in(dir_ / (name + ".json"));
    if (!in) {
      ADD_FAILURE() << "no dump " << name;
      return json{{"objects", json::array()}, {"game", nullptr}};
    }
    return json::parse(in);
  }
  bool HasDump(const std::string& name) const { return std::filesystem::exists(dir_ / (name + ".json")); }

  // A value the game stored, read from its database after the run.
  std::optional<std::string> Stored(std::string_view key) {
    auto store = Engine::OpenPrefsStore(DataDir() / "prefs.sqlite3");
    return store->GetText(key);
  }
  json StoredJson(std::string_view key) {
    const auto text = Stored(key);
    if (!text) {
      ADD_FAILURE() << "nothing stored under " << key;
      return json::object();
    }
    return json::parse(*text);
  }

  std::filesystem::path DataDir() const { return dir_ / "data"; }

  // From the start to the easy list.
  static std::string EnterEasyList() { return "wait 0.8\ntap easyBtn\nwait 1.0\n"; }
  // From the start into map `number` of the easy list, with the wait for
  // the screen's slide: where the item stands is read from a first run.
  std::string EnterEasyMap(int number = 1) {
    Play(EnterEasyList() + "dump probe_list\nquit\n");
    const json list = Dump("probe_list");
    const int i = ItemIndex(list, number);
    if (i < 0) {
      ADD_FAILURE() << "no item " << number << " in the list";
      return EnterEasyList();
    }
    return EnterEasyList() + "tap " + PointOf(list.at("objects")[static_cast<std::size_t>(i)]) + "\nwait 1.0\n";
  }

  TestSupport::TempDir dir_{"e2e"};
  int runs_ = 0;
  // The stderr log level of every run.
  std::string logLevel_ = "off";
  // Added to every command line, after a space.
  std::string extraArgs_;
  // The offscreen screen's size in pixels, WxH.
  std::string size_ = "180x320";
};

}  // namespace E2E
