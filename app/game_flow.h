// The game flow: the walk of the screen table (app/screen_table.h) that
// moves the player between the screens, the back key's walk to the
// front-most view, and the shutdown of the game's components on quit. It
// sits above every screen and drives them; the screens report to it only
// through the results of their routines.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "game/game_manager.h"
#include "game/view_base.h"

class TitleView;
class LevelSelectView;
class GameMainView;
class MoreGamesDialog;
class MyPuzzlesView;
class EditorView;
class PlayCodePopup;
class MoveProgressPopup;
class ScreenView;

namespace Engine {
class SceneObject;
}

namespace App {

class GameFlow;

// One screen of the table the flow walks (app/screen_table.h).
struct ScreenEntry {
  using GameState = GameManager::GameState;
  GameState state = GameState::Title;
  // Its place in the walk: a change to a deeper screen goes forward (the
  // new one slides in from the right), to a shallower one back.
  int depth = 0;
  // Parked inactive off-screen when the game starts (all but the title).
  bool startsOffScreen = true;
  // Where the screen's back leads; none: to the screen it was entered from.
  std::optional<GameState> back{};
  // The object under the title screen whose click opens it, if any.
  const char* titleButton = nullptr;
  // Lays the screen out under the scene's root.
  ScreenView& (*build)(Engine::SceneObject& root) = nullptr;
  // The state the routine's result leads to (its own: the screen again);
  // none: every result is the back.
  GameState (GameFlow::*next)(const CoroutineResult& result) = nullptr;
  // Answers for the screen without running its routine when it returns
  // true (a link's code waiting at the title).
  bool (GameFlow::*skip)(CoroutineResult& result) = nullptr;
};

class GameFlow : public Engine::Component {
 public:
  using GameState = GameManager::GameState;

  // Wired when the scene is built.
  Engine::Handle<GameManager> gameManager_{};
  // Every screen of the table, by its state.
  std::map<GameState, Engine::Handle<ScreenView>> screens_{};
  // The same screens by their types, for the calls only they take.
  Engine::Handle<TitleView> startScene_{};
  Engine::Handle<LevelSelectView> levelSelectScene_{};
  Engine::Handle<GameMainView> gameMainScene_{};
  Engine::Handle<MyPuzzlesView> myPuzzlesScene_{};
  Engine::Handle<EditorView> editorScene_{};
  Engine::Handle<MoreGamesDialog> moreGamesDialog_{};
  Engine::Handle<PlayCodePopup> playCodePopup_{};
  Engine::Handle<MoveProgressPopup> moveProgressPopup_{};

  // The screen of `state`; null when it has none or it is gone.
  ScreenView* Screen(GameState state) const;
  // The same as its own type; empty when it is not one.
  template <class V>
  Engine::Handle<V> ScreenOf(GameState state) const {
    V* view = dynamic_cast<V*>(Screen(state));
    return view ? Engine::MakeHandle(*view) : Engine::Handle<V>{};
  }

  // A puzzle code to open as soon as the title is up (a link's `#p=CODE`);
  // a new one may arrive while the game runs. A code that cannot be played
  // is told in the common popup and the title stays.
  void OpenCodeAtTitle(std::string code);
  // A link's `#progress=TEXT`: the Move progress card opens over whatever
  // is shown, asking whether to join it (the page's address brings it).
  void OpenProgress(const std::string& text);
  // The map of `code`, solved, selected as Level::single ("code" and a
  // short tag of the code in the game screen's header); false with the one
  // line that says why not.
  static bool SelectCode(GameManager& manager, std::string_view code, std::string& error);

  // What each screen's result leads to (the table's `next`).
  GameState AfterTitle(const CoroutineResult& result);
  GameState AfterLevelSelect(const CoroutineResult& result);
  GameState AfterGame(const CoroutineResult& result);
  GameState AfterMyPuzzles(const CoroutineResult& result);
  GameState AfterEditor(const CoroutineResult& result);
  // A link's code waiting when the title comes up: taken as the title's
  // choice without waiting for one.
  bool TakePendingCode(CoroutineResult& result);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Engine::Routine GameManagerMainFSM();
  // The screens' start, as the table says: the title shown, the others
  // parked off-screen; the title's buttons that open screens wired.
  void InitializeScreens();
  void DeliverBackKey();
  // Puts the screen of `from` away and shows that of `to`; true when the
  // player went deeper.
  bool Go(GameManager& manager, const ScreenEntry& from, GameState to);
  // Where the back of `entry` leads.
  GameState BackOf(const ScreenEntry& entry) const;
  // A title choice beyond the packs' levels (TitleView::kDaily, ...): true
  // when it selected a map to play as GameManager::Level::single.
  bool StartOther(GameManager& manager, int choice);
  // The code waiting in pendingCode_, taken: true when it was selected.
  bool OpenPendingCode(GameManager& manager);
  // The screen each screen was last entered from going forward.
  std::map<GameState, GameState> cameFrom_{};
  std::string pendingCode_{};
  // The card's code is selected already (the title's kLink has no code to read).
  bool codeSelected_ = false;
};

}  // namespace App

// Shuts the game's own components down when the application quits, so no
// game code runs while the scene is torn down.
class Deactivator : public Engine::Component {
 protected:
  void OnApplicationQuit() override;
};
