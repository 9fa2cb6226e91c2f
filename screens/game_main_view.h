// The in-game screen: the board framed by the move counter, the record line,
// the level and map labels and the record's stars, with the buttons to
// leave, hint, undo, restart and step maps. It hands the board its map,
// shows what the board reports, nudges towards the hint and settles a
// solved map.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "game/message_routing_manager.h"
#include "game/game_manager.h"
#include "screens/screen_view.h"
#include "ui/screen_slide.h"
#include "model/level_data.h"

namespace UI {
class UILabel;
class UISprite;
}
class GameResultPopupDialog;
class BoardController;

class GameMainView : public ScreenView {
 public:
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr float kNudgeSecondsPerMove = 10.f;
  static constexpr const char* kShowUseHint = "ShowUseHint";

  bool bIsGameEnd_ = false;
  Engine::ObjectHandle btnGoToMainMenu_{};
  Engine::ObjectHandle btnHint_{};
  Engine::ObjectHandle btnADHint_{};
  Engine::Handle<UI::UILabel> labelHintCnt_{};
  Engine::ObjectHandle btnUndo_{};
  Engine::ObjectHandle btnRetry_{};
  Engine::Handle<UI::UILabel> moveCntLabel_{};
  Engine::Handle<UI::UILabel> recordDescLabel_{};
  Engine::Handle<UI::UILabel> stageLevelNameLabel_{};
  Engine::Handle<UI::UILabel> stageMapNameLabel_{};
  // The level and map names: pressed, it shows the map's code to share.
  Engine::ObjectHandle shareCodeBtn_{};
  Engine::ObjectHandle colliderPanel_{};
  // "Showing the hint…": up while a hint plays on the board.
  Engine::ObjectHandle hintPlayingNote_{};
  // From the hint's press until the board takes touches again.
  bool hintShowing_ = false;
  Engine::ObjectHandle btnPrevStage_{};
  Engine::ObjectHandle btnNextStage_{};
  Engine::Handle<GameResultPopupDialog> gameResultPopup_{};
  std::vector<Engine::Handle<UI::UISprite>> imgStarList_{};
  Engine::Handle<UI::UISprite> resetGameEffect_{};
  Engine::ObjectHandle useHint_{};
  // The board this screen frames, wired when the scene is built.
  Engine::Handle<BoardController> boardController_{};
  // The map of the attempt on the board, fixed when it starts.
  GameManager::Level playedLevel_ = GameManager::Level::easy;
  int playedMapIndex_ = 0;
  bool bShowUseHint_ = false;
  bool bGameOver_ = false;

  bool InitGameMainView();
  void ShowIn();
  void ShowOut();
  Engine::Routine GameMainFSM(CoroutineResultRef coResult);
  void InitScreen() override { InitGameMainView(); }
  void ShowScreen(bool) override { ShowIn(); }
  void HideScreen(bool) override { ShowOut(); }
  Engine::Routine ScreenRoutine(CoroutineResultRef result, bool) override { return GameMainFSM(std::move(result)); }
  void ResetGame(bool withEffect);
  // The attempt's moves so far (the board's play counts them).
  int MoveCnt() const;
  // The stored map of the attempt on the board; null without one.
  Data::MapModel* PlayedMap() const;
  // Changes the attempt's counter and shows it, as a counted move does.
  int AddMoveCnt(int addVal);
  void SetColliderPannel(bool _active);
  // Settles a map solved in `moveCnt` moves: the session records it, the
  // result popup shows it.
  void GameEndResult(int moveCnt);
  void SetStarImg(int starCnt);
  void ShowUseHint();
  void HideUseHint();
  // The map's name at its size, or smaller where it is too wide.
  void FitMapName();
  int mapNameSize_ = 0;
  // The map's code in the common popup, with Copy (Share where the
  // platform has a share sheet); in a page, Copy link (the page's own
  // address with #p=CODE) beside Copy code.
  void ShowCode();
  // "https://host/gridlock/#p=CODE": the page's address, any fragment of
  // its own replaced.
  static std::string PuzzleLink(std::string_view page, std::string_view code);
  // "ooooBo ooooBo AAooBo\noooooo oooooo oooCCo": how the popup shows it.
  static std::string GroupedCode(std::string_view code);
  // Whether Prev (-1) or Next (1) has a map to go to.
  bool CanStep(int addVal) const;
  void OnPrevStage(Engine::SceneObject& prevBtn);
  void OnNextStage(Engine::SceneObject& nextBtn);
  void OnChangeHintCnt(const MessageRoutingManager::MessageArg& arg);
  void SetGameEnd() { bIsGameEnd_ = true; }
  // The player leaves the map: the routine ends and the screen takes no
  // more touches.
  void Leave();
  void OnBackProgress() override;
  // The undo button's and the hint button's actions.
  void Undo();
  void UseHint();
  // Prev on the first map and Next on the last look inactive (random
  // maps have no ends); they still answer a press as before: nothing
  // without moves, the question (whose OK stays on the map) with them.
  void RefreshStepLooks();
  // The running hint playback, empty when none runs.
  const Engine::RoutineHandle& HintPlayback() const { return hintRoutine_; }

 protected:
  void Start() override;
  GameManager::GameState State() const override { return GameManager::GameState::InGame; }
  void OnDestroy() override;

 private:
  // What the board reports.
  void OnMoved();
  void OnSearching(bool searching);
  // The hint: waits for the interstitial to close, then the board plays.
  Engine::Routine PlayHint();
  void StopHint();
  void StepStage(int addVal);
  void RefreshHintCnt();
  Engine::RoutineHandle hintRoutine_{};
  Engine::RoutineHandle playbackRoutine_{};
  UI::ScreenSlide slide_{};
};
