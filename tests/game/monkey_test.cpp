// A monkey on the whole game: seeded random taps on what can be touched and
// on random points, drags of random cars, a second finger, back keys and
// pauses shorter and longer than the slides, through the real input path.
// After every frame it checks what must always hold; a broken rule prints
// the seed, the frame and the inputs so far, so the run can be replayed.
//
// GRIDLOCK_MONKEY_SEEDS=N runs N seeds (default 6) from
// GRIDLOCK_MONKEY_FIRST_SEED (default 1), GRIDLOCK_MONKEY_FRAMES=N frames a
// seed (default 2500). GRIDLOCK_MONKEY_SECONDS=S instead runs seed after
// seed until S seconds have passed: `scripts/fuzz monkey SECONDS`.
#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/interstitial_ad.h"
#include "engine/tween.h"
#include "model/puzzle_edit.h"
#include "screens/editor_view.h"
#include "screens/game_result_popup_dialog.h"
#include "screens/my_puzzles_view.h"
#include "tests/game/game_fixture.h"
#include "tests/support/log_capture.h"

namespace GameTest {
namespace {

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::max(0, std::atoi(text));
}

class Monkey : public GameFixture {
 protected:
  // Plays `frames` frames of random input on a fresh game; false (with
  // the failure reported) when a rule broke.
  bool Run(unsigned seed, int frames) {
    rng_.seed(seed);
    seed_ = seed;
    history_.clear();
    best_.clear();
    states_.clear();
    maxMoves_ = 0;
    restarts_ = 0;
    StartGame();
    for (frame_ = 0; frame_ < frames; ++frame_) {
      if (pending_.empty()) Plan();
      const Step step = pending_.front();
      pending_.pop_front();
      if (step.inject) scene->Input().Inject(*step.inject);
      if (step.back) scene->Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Escape));
      Frames();
      if (scene->LoopEnded() || scene->QuitRequested()) {
        // The player quit: as the browser does, the game starts anew.
        Note("-- quit; a new game");
        ++restarts_;
        TearDown();
        StartGame();
        continue;
      }
      if (!Check()) return false;
      states_.insert(static_cast<int>(manager->gameState_));
      if (BoardController* board = BoardController::gs_inst.Get()) maxMoves_ = std::max(maxMoves_, board->play_.moveCnt_);
    }
    TearDown();
    // What the run reached, so a run that never got anywhere shows.
    std::cout << "monkey seed " << seed << ": " << frames << " frames, " << states_.size() << " screens, up to "
              << maxMoves_ << " moves on a map, " << restarts_ << " quits\n";
    return true;
  }

 private:
  struct Step {
    std::optional<Engine::InputEvent> inject{};
    bool back = false;
  };

  void StartGame() {
    pending_.clear();
    held_.reset();
    // Each game starts on a store of its own (the fixture's), so the records
    // it may not lose are those of this store.
    best_.clear();
    Start();
  }

  void Note(const std::string& what) {
    history_.push_back(std::to_string(frame_) + ": " + what);
    if (history_.size() > 60) history_.pop_front();
  }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float UniformF(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

  // Everything a touch can hit now: active colliders that are no triggers.
  std::vector<Engine::SceneObject*> Touchable() {
    std::vector<Engine::SceneObject*> out;
    for (UI::BoxCollider* c : scene->FindObjectsOfType<UI::BoxCollider>()) {
      if (c->Object().ActiveInHierarchy() && c->IsActiveAndEnabled() && !c->IsTrigger()) out.push_back(&c->Object());
    }
    return out;
  }

  void Wait(int frames) {
    for (int i = 0; i < frames; ++i) pending_.push_back({});
  }
  void Touch(Engine::InputEvent::Kind kind, int id, Vector2 at) {
    pending_.push_back({.inject = Engine::InputEvent{.kind = kind, .id = id, .position = Pixel(at)}});
  }

  // The next few frames' inputs.
  void Plan() {
    using Kind = Engine::InputEvent::Kind;
    const int roll = Uniform(0, 99);
    const int finger = Uniform(0, 3) == 0 ? Engine::kLeftMouse : 0;
    if (roll < 38) {
      const auto targets = Touchable();
      if (targets.empty()) return Wait(1);
      Engine::SceneObject& o = *targets[static_cast<std::size_t>(Uniform(0, static_cast<int>(targets.size()) - 1))];
      const Vector2 at = Centre(o);
      Note("tap " + o.Name() + " finger " + std::to_string(finger));
      Touch(Kind::TouchDown, finger, at);
      Wait(Uniform(0, 2));
      Touch(Kind::TouchUp, finger, at);
    } else if (roll < 48) {
      const Vector2 at{UniformF(-360.f, 360.f), UniformF(-640.f, 640.f)};
      Note("tap point " + std::to_string(at.x) + "," + std::to_string(at.y));
      Touch(Kind::TouchDown, finger, at);
      Touch(Kind::TouchUp, finger, at);
    } else if (roll < 68 && EditorShown()) {
      // A shape from the tray or a placed car, dragged anywhere.
      std::vector<EditorPiece*> pieces;
      for (EditorPiece* p : scene->FindObjectsOfType<EditorPiece>()) {
        if (p->Object().ActiveInHierarchy()) pieces.push_back(p);
      }
      if (pieces.empty()) return Wait(1);
      EditorPiece& piece = *pieces[static_cast<std::size_t>(Uniform(0, static_cast<int>(pieces.size()) - 1))];
      const Vector2 from = Centre(piece.Object());
      const Vector2 delta{UniformF(-500.f, 500.f), UniformF(-900.f, 500.f)};
      const int steps = Uniform(1, 8);
      Note("drag " + piece.Object().Name() + " by " + std::to_string(delta.x) + "," + std::to_string(delta.y));
      Touch(Kind::TouchDown, finger, from);
      for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        Touch(Kind::TouchMove, finger, {from.x + delta.x * f, from.y + delta.y * f});
      }
      Touch(Kind::TouchUp, finger, {from.x + delta.x, from.y + delta.y});
    } else if (roll < 68) {
      BoardController* board = BoardController::gs_inst.Get();
      if (!board || board->dicBlockItemList_.empty() || !board->Object().ActiveInHierarchy()) return Wait(1);
      auto it = board->dicBlockItemList_.begin();
      std::advance(it, Uniform(0, static_cast<int>(board->dicBlockItemList_.size()) - 1));
      BlockItem* item = it->second.Get();
      if (!item || !item->blockData_) return Wait(1);
      const Engine::Vector3 corner = item->Object().Position();
      const Vector2 from{corner.x + 55.f, corner.y + 55.f};
      const float cells = UniformF(-3.5f, 3.5f);
      const bool vertical = item->blockData_->type_ == Data::Block::Type::Vertical;
      const Vector2 delta = vertical ? Vector2{0.f, cells * 110.f} : Vector2{cells * 110.f, 0.f};
      const int steps = Uniform(1, 8);
      Note("drag block" + std::to_string(it->first) + " by " + std::to_string(cells) + " in " + std::to_string(steps));
      Touch(Kind::TouchDown, finger, from);
      for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        Touch(Kind::TouchMove, finger, {from.x + delta.x * f, from.y + delta.y * f});
        // Now and then a second finger taps something mid-drag.
        if (i == steps / 2 && Uniform(0, 3) == 0) {
          const auto targets = Touchable();
          if (!targets.empty()) {
            const Vector2 at = Centre(*targets[static_cast<std::size_t>(Uniform(0, static_cast<int>(targets.size()) - 1))]);
            Touch(Kind::TouchDown, 1, at);
            Touch(Kind::TouchUp, 1, at);
          }
        }
      }
      Touch(Kind::TouchUp, finger, {from.x + delta.x, from.y + delta.y});
    } else if (roll < 78) {
      Note("back");
      pending_.push_back({.back = true});
    } else if (roll < 86) {
      // A second finger goes down on something and stays, or lifts again.
      if (held_) {
        Note("finger 1 up");
        Touch(Kind::TouchUp, 1, *held_);
        held_.reset();
      } else {
        const auto targets = Touchable();
        if (targets.empty()) return Wait(1);
        held_ = Centre(*targets[static_cast<std::size_t>(Uniform(0, static_cast<int>(targets.size()) - 1))]);
        Note("finger 1 down");
        Touch(Kind::TouchDown, 1, *held_);
      }
    } else {
      // 0 to 0.6 s: many pauses are shorter than a slide.
      const int frames = Uniform(0, 36);
      Note("pause " + std::to_string(frames) + " frames");
      Wait(std::max(1, frames));
    }
  }

  bool EditorShown() const {
    const EditorView* editor = flow->editorScene_.Get();
    return editor && editor->Object().ActiveInHierarchy();
  }

  bool Fail(const std::string& rule) {
    std::ostringstream out;
    out << "monkey seed " << seed_ << ", frame " << frame_ << ": " << rule << "\nlast inputs:\n";
    for (const std::string& line : history_) out << "  " << line << "\n";
    ADD_FAILURE() << out.str();
    return false;
  }

  bool Check() {
    using State = GameManager::GameState;
    // The game reports a fault it met as an error line: none may come.
    for (const TestSupport::LogLine& line : log_.Lines()) {
      if (line.type == Engine::LogType::Error || line.type == Engine::LogType::Exception) {
        return Fail("error line: " + line.text);
      }
    }
    log_.Clear();
    // No two cars in one cell, every car on the board.
    if (BoardController* board = BoardController::gs_inst.Get(); board && board->play_.mapModel_) {
      std::array<std::array<int, 6>, 6> cells{};
      for (const Data::Block& b : board->play_.mapModel_->lstBlockList_) {
        for (int k = 0; k < b.len_; ++k) {
          const bool vertical = b.type_ == Data::Block::Type::Vertical;
          const int x = b.x() + (vertical ? 0 : k), y = b.y() + (vertical ? k : 0);
          if (x < 0 || x > 5 || y < 0 || y > 5) return Fail("block " + std::to_string(b.id_) + " is off the board");
          if (cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]++) {
            return Fail("two blocks share cell " + std::to_string(x) + "," + std::to_string(y));
          }
        }
      }
      // The counter is the undo history's length.
      if (board->play_.moveCnt_ != static_cast<int>(board->play_.lstMoveBlockHistory_.size())) {
        return Fail("the counter is " + std::to_string(board->play_.moveCnt_) + " with " +
                    std::to_string(board->play_.lstMoveBlockHistory_.size()) + " moves to undo");
      }
      if (board->bBestPractice_ && AdSdk::InterstitialAd::IsAnyShowing() && Main().HintPlayback()) {
        return Fail("the hint plays under an interstitial");
      }
    }
    const State state = manager->gameState_;
    if (Main().gameResultPopup_->Object().ActiveSelf() && state != State::InGame) {
      return Fail("the result popup shows outside the game");
    }
    // The board being edited is one the editing rules could have built:
    // the main car on its row left of the exit, every car on the board, none
    // over another.
    if (const EditorView* editor = flow->editorScene_.Get()) {
      std::string why;
      if (!Data::PuzzleEdit::From(editor->Edit().Board(), &why)) return Fail("the edited board breaks a rule: " + why);
    }
    // Once nothing moves, the screen the state names is in place and the
    // others are put away (the states count in this order).
    if (scene->TweenCount() == 0) {
      Engine::SceneObject* screens[] = {&flow->startScene_->Object(), &flow->levelSelectScene_->Object(),
                                        &Main().Object(), &flow->myPuzzlesScene_->Object(),
                                        &flow->editorScene_->Object()};
      for (int i = 0; i < 5; ++i) {
        const bool named = static_cast<int>(state) == i;
        if (screens[i]->ActiveSelf() != named) {
          return Fail(screens[i]->Name() + (named ? " is not shown in its state" : " is shown in another state"));
        }
        if (named && screens[i]->LocalPosition() != Engine::Vector3{0.f, 0.f, 0.f}) {
          return Fail(screens[i]->Name() + " rests off-screen at x " + std::to_string(screens[i]->LocalPosition().x));
        }
      }
    }
    // The store: valid JSON everywhere, and no record ever gets worse.
    for (const char* key :
         {"LocalPrefs/GameInfo", "LocalPrefs/Sound", "LocalPrefs/MyPuzzles", "easy", "normal", "hard", "random"}) {
      const std::optional<std::string> text = prefs->GetText(key);
      if (!text) continue;
      const nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
      if (stored.is_discarded()) return Fail(std::string("the store's ") + key + " is no JSON");
      // The player's own puzzles: a puzzle's record, by its code, never
      // gets worse while the puzzle is kept.
      if (stored.is_object() && stored.contains("puzzles")) {
        // A puzzle edited into another board is another puzzle: the old
        // board's record went with it.
        std::set<std::string> kept;
        for (const auto& puzzle : stored["puzzles"]) kept.insert("puzzle " + puzzle.value("code", ""));
        std::erase_if(best_, [&kept](const auto& entry) {
          return entry.first.starts_with("puzzle ") && !kept.contains(entry.first);
        });
        for (const auto& puzzle : stored["puzzles"]) {
          const std::string code = puzzle.value("code", "");
          const int record = puzzle.value("record", -1);
          std::vector<int>& best = best_["puzzle " + code];
          best.resize(1, 0);
          if (best[0] != 0 && (record == 0 || record > best[0])) {
            return Fail("my puzzle " + code + ": record " + std::to_string(best[0]) + " became " + std::to_string(record));
          }
          if (record > 0) best[0] = record;
        }
      }
      if (!stored.is_array()) continue;
      std::vector<int>& best = best_[key];
      best.resize(std::max(best.size(), stored.size()), 0);
      for (std::size_t i = 0; i < stored.size(); ++i) {
        const int record = stored[i].is_number_integer() ? stored[i].get<int>() : -1;
        if (best[i] != 0 && (record == 0 || record > best[i])) {
          return Fail(std::string(key) + " map " + std::to_string(i) + ": record " + std::to_string(best[i]) +
                      " became " + std::to_string(record));
        }
        if (record > 0) best[i] = record;
      }
    }
    return true;
  }

  TestSupport::LogCapture log_;
  std::mt19937 rng_;
  unsigned seed_ = 0;
  int frame_ = 0;
  std::deque<Step> pending_;
  std::deque<std::string> history_;
  std::optional<Vector2> held_;
  std::map<std::string, std::vector<int>> best_;
  std::set<int> states_;
  int maxMoves_ = 0;
  int restarts_ = 0;
};

TEST_F(Monkey, RandomInputNeverBreaksTheGame) {
  const int seeds = EnvInt("GRIDLOCK_MONKEY_SEEDS", 6);
  const int frames = EnvInt("GRIDLOCK_MONKEY_FRAMES", 2500);
  const unsigned first = static_cast<unsigned>(EnvInt("GRIDLOCK_MONKEY_FIRST_SEED", 1));
  // A long run's budget only: nothing here is judged by the time it took.
  const int budget = EnvInt("GRIDLOCK_MONKEY_SECONDS", 0);
  const auto start = std::chrono::steady_clock::now();
  auto more = [&](unsigned seed) {
    if (budget > 0) return std::chrono::steady_clock::now() - start < std::chrono::seconds(budget);
    return seed < first + static_cast<unsigned>(seeds);
  };
  for (unsigned seed = first; more(seed); ++seed) {
    if (!Run(seed, frames)) break;
  }
}

}  // namespace
}  // namespace GameTest
