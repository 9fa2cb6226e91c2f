// The screen state machine, the back key and the shutdown on quit.
#include "app/game_flow.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/google_ad_manager.h"
#include "board/board_controller.h"
#include "engine/front_ends.h"
#include "engine/input.h"
#include "engine/log/log.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/game_manager.h"
#include "game/option_popup_dialog.h"
#include "game/view_base.h"
#include "model/puzzle_code.h"
#include "screens/editor_view.h"
#include "screens/game_main_view.h"
#include "screens/level_select_view.h"
#include "screens/more_games_dialog.h"
#include "screens/my_puzzles_view.h"
#include "screens/play_code_popup.h"
#include "screens/title_view.h"
#include "ui/ui_panel.h"

namespace App {

// Closes the popups before the state machine starts, so that none covers the title. Each is looked
// up on its own and may be missing.
void GameFlow::Awake() {
  Engine::Log::Info(std::to_string(Engine::Input::ScreenWidth()) + ":" + std::to_string(Engine::Input::ScreenHeight()));
  GameManager* manager = gameManager_.Get();
  if (CommonPopupDialog* p = manager ? manager->commonPopupDialog_.Get() : nullptr) p->Close();
  if (OptionPopupDialog* p = manager ? manager->optionPopupDialog_.Get() : nullptr) p->Close();
  if (MoreGamesDialog* p = moreGamesDialog_.Get()) p->Close();
  if (PlayCodePopup* p = playCodePopup_.Get()) p->Close();
}

void GameFlow::Start() { StartRoutine(GameManagerMainFSM()); }

void GameFlow::Update() {
  if (Engine::Input::BackKeyDown()) DeliverBackKey();
}

// Walks the active panels from the end of the list and gives the key to the first one whose object
// has a ViewBase. Panels without one, such as those that only clip a list, are passed over, and a
// single press reaches at most one view.
void GameFlow::DeliverBackKey() {
  const std::vector<UI::UIPanel*> panels = UI::UIPanel::ActivePanels(GetScene());
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    // A full-screen advertisement in front takes the back key itself.
    if ((*it)->Depth() >= AdSdk::kInterstitialPanelDepth) return;
    if (ViewBase* view = (*it)->Object().GetComponent<ViewBase>()) {
      view->OnBackProgress();
      return;
    }
  }
}

// Connects the callbacks and leaves the title as the only active screen. The others are switched
// off and parked at x 3000, far outside the 720 wide design area.
void GameFlow::InitializeScreens() {
  if (PlayCodePopup* popup = playCodePopup_.Get()) {
    // The callback is kept by the popup and may be called after the flow is gone, so it holds a
    // handle and looks the flow up each time.
    const Engine::Handle<GameFlow> self = Engine::MakeHandle(*this);
    popup->onPlay_ = [self](std::string_view code, std::string& why) {
      GameFlow* flow = self.Get();
      GameManager* manager = flow ? flow->gameManager_.Get() : nullptr;
      // On refusal the reason is left in why for the popup, and nothing has been selected.
      if (!manager || !SelectCode(*manager, code, why)) return false;
      // Solved and selected once: the title's routine ends as for a link,
      // with no code left to read.
      flow->codeSelected_ = true;
      // The flag has to be set before this call: the title's choice leads to StartOther, which
      // reads the flag to know that the map is already selected.
      if (TitleView* title = flow->startScene_.Get()) title->ChooseLink();
      return true;
    };
  }
  if (TitleView* title = startScene_.Get()) {
    const Engine::Handle<GameFlow> self = Engine::MakeHandle(*this);
    // Given to the title before InitTitleView, so the line is available from the start. If the
    // flow is gone it is empty.
    title->dailyLine_ = [self] {
      GameFlow* flow = self.Get();
      return flow ? flow->daily_.TitleLine() : std::string();
    };
    title->InitTitleView();
    title->Object().SetActive(true);
  }
  if (LevelSelectView* select = levelSelectScene_.Get()) {
    select->Object().SetActive(false);
    select->Object().SetLocalPosition({3000.f, 0.f, 0.f});
  }
  if (GameMainView* main = gameMainScene_.Get()) {
    main->Object().SetActive(false);
    main->InitGameMainView();
    main->Object().SetLocalPosition({3000.f, 0.f, 0.f});
  }
  // Either screen may be missing; the flow then works without it.
  for (ViewBase* view : std::initializer_list<ViewBase*>{myPuzzlesScene_.Get(), editorScene_.Get()}) {
    if (!view) continue;
    view->Object().SetActive(false);
    view->Object().SetLocalPosition({3000.f, 0.f, 0.f});
  }
}

// Each pass of the loop handles one state: it waits for that screen's routine, reads the answer
// from coResult, moves the screens and sets the next gameState_. A break leaves only the switch,
// so the loop goes on, while co_return ends the whole flow.
Engine::Routine GameFlow::GameManagerMainFSM() {
  co_await Engine::EndOfFrame{};
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->PopupShow(true);
  GameManager* manager = gameManager_.Get();
  if (!manager) co_return;
  InitializeScreens();
  manager->InitializeGameManager();
  // The stored motion switch, before the first slide.
  OptionPopupDialog::LoadMotion();
  using Level = GameManager::Level;
  using GameState = GameManager::GameState;
  // True when the level list is entered from the title, false when it is entered after a game. It
  // is handed to the level select routine.
  bool bInitLevelScene = true;
  manager->gameState_ = GameState::Title;
  for (;;) {
    // Looked up at each step: the session may be gone when a step resumes.
    manager = gameManager_.Get();
    if (!manager) co_return;
    // A new result for every pass, so an answer from an earlier screen cannot be taken for this
    // one's. It is shared because the screen's routine gets it too.
    auto coResult = std::make_shared<CoroutineResult>();
    switch (manager->gameState_) {
      case GameState::Title: {
        TitleView* title = startScene_.Get();
        if (!title) co_return;
        // A code that arrived during another screen is taken here before the title waits for a
        // choice. If it is refused, control falls through to the normal wait.
        if (!pendingCode_.empty() && OpenPendingCode(*manager)) {
          title->ShowOut();
          singleReturn_ = GameState::Title;
          manager->gameState_ = GameState::InGame;
          break;
        }
        co_await title->StartRoutine(title->WaitUntilPressStart(coResult));
        manager = gameManager_.Get();
        if (!manager) co_return;
        // Tested before the check for choices outside the packs, so that My puzzles does not end
        // up in StartOther.
        if (coResult->errorCode == TitleView::kMyPuzzles && myPuzzlesScene_) {
          title->ShowOut();
          if (MyPuzzlesView* mine = myPuzzlesScene_.Get()) mine->ShowIn(MyPuzzlesView::kSlideX);
          manager->gameState_ = GameState::MyPuzzles;
          break;
        }
        // Values below kLevelCount are levels, the rest are other choices. When StartOther returns
        // false the state stays Title and the next pass waits again.
        if (coResult->errorCode >= GameManager::kLevelCount) {
          // A map outside the packs: once played, the title again.
          if (StartOther(*manager, coResult->errorCode)) {
            title->ShowOut();
            singleReturn_ = GameState::Title;
            manager->gameState_ = GameState::InGame;
          }
          break;
        }
        // The clamp keeps the cast inside the enum's levels: a negative answer becomes level 0.
        manager->selectedLevel_ = static_cast<Level>(std::clamp(coResult->errorCode, 0, GameManager::kLevelCount - 1));
        if (manager->selectedLevel_ == Level::random) {
          if (manager->MapCount(Level::random) == 0) {
            // A refused file left no map to deal: stay on the title.
            Engine::Log::Warning("GameManager: the random level has no maps");
            break;
          }
          title->ShowOut();
          // The random level skips the level list, so the map index is picked here.
          manager->selectedMapIndex_ = manager->GetRandomLevelIndex();
          manager->gameState_ = GameState::InGame;
        } else {
          bInitLevelScene = true;
          manager->gameState_ = GameState::LevelSelect;
        }
        break;
      }
      case GameState::LevelSelect: {
        if (TitleView* title = startScene_.Get()) title->ShowOut();
        LevelSelectView* select = levelSelectScene_.Get();
        if (!select) co_return;
        select->ShowIn(true);
        co_await select->StartRoutine(select->LevelSelectViewMainFSM(coResult, bInitLevelScene));
        manager = gameManager_.Get();
        if (!manager) co_return;
        // Any answer that is not a map index means back to the title. With 50 maps, 0 to 49 start
        // a game, while -1 and 50 return.
        if (coResult->errorCode < 0 || coResult->errorCode >= manager->MapCount(manager->selectedLevel_)) {
          select->ShowOut(true);
          if (TitleView* title = startScene_.Get()) title->ShowIn();
          manager->gameState_ = GameState::Title;
        } else {
          manager->selectedMapIndex_ = coResult->errorCode;
          manager->gameState_ = GameState::InGame;
        }
        break;
      }
      case GameState::InGame: {
        if (LevelSelectView* select = levelSelectScene_.Get()) select->ShowOut(false);
        GameMainView* main = gameMainScene_.Get();
        if (!main) co_return;
        main->ShowIn();
        co_await main->StartRoutine(main->GameMainFSM(coResult));
        main->ShowOut();
        Engine::Log::Info("End Game");
        manager = gameManager_.Get();
        if (!manager) co_return;
        // A single map belongs to no pack, so the way back is the one noted in singleReturn_ when
        // it was started: the title or the editor.
        if (manager->selectedLevel_ == Level::single) {
          ShowState(singleReturn_);
          manager->gameState_ = singleReturn_;
        } else if (manager->selectedLevel_ == Level::random) {
          if (TitleView* title = startScene_.Get()) title->ShowIn();
          manager->gameState_ = GameState::Title;
        } else {
          if (LevelSelectView* select = levelSelectScene_.Get()) select->ShowIn(false);
          // Coming back from a game, the list is told not to initialise again.
          bInitLevelScene = false;
          manager->gameState_ = GameState::LevelSelect;
        }
        break;
      }
      case GameState::MyPuzzles: {
        MyPuzzlesView* mine = myPuzzlesScene_.Get();
        if (!mine) co_return;
        // Here result names the action and errorCode holds the index of the puzzle it concerns.
        co_await mine->StartRoutine(mine->MyPuzzlesMainFSM(coResult));
        manager = gameManager_.Get();
        EditorView* editor = editorScene_.Get();
        if (!manager || !editor) co_return;
        if (coResult->result == MyPuzzlesView::kBack) {
          mine->ShowOut(MyPuzzlesView::kSlideX);
          if (TitleView* title = startScene_.Get()) title->ShowIn();
          manager->gameState_ = GameState::Title;
          break;
        }
        // Only kEdit with a code that opens loads an existing puzzle; every other answer but back,
        // and a code that fails to open, starts a new one. The index counts from 0 and the number
        // passed from 1, so index 2 is opened as 3.
        if (coResult->result != MyPuzzlesView::kEdit ||
            !editor->OpenPuzzle(mine->CodeAt(coResult->errorCode), coResult->errorCode + 1)) {
          editor->OpenNew();
        }
        // Going deeper, the old screen leaves towards -kSlideX and the new one starts from
        // +kSlideX. The way back uses the opposite signs, so the signs must be changed in pairs.
        mine->ShowOut(-MyPuzzlesView::kSlideX);
        editor->ShowIn(EditorView::kSlideX);
        manager->gameState_ = GameState::Editor;
        break;
      }
      case GameState::Editor: {
        EditorView* editor = editorScene_.Get();
        if (!editor) co_return;
        co_await editor->StartRoutine(editor->EditorMainFSM(coResult));
        manager = gameManager_.Get();
        if (!manager) co_return;
        if (coResult->result == EditorView::kPlay) {
          // PlaySingle has selected the puzzle: once played, the editor again.
          editor->ShowOut(-EditorView::kSlideX);
          singleReturn_ = GameState::Editor;
          manager->gameState_ = GameState::InGame;
        } else {
          editor->ShowOut(EditorView::kSlideX);
          if (MyPuzzlesView* mine = myPuzzlesScene_.Get()) mine->ShowIn(-MyPuzzlesView::kSlideX);
          manager->gameState_ = GameState::MyPuzzles;
        }
        break;
      }
    }
  }
}

// Brings back the screen a single map was started from; the caller sets gameState_ itself. InGame
// needs nothing here, as its own case in the state machine shows the game screen.
void GameFlow::ShowState(GameManager::GameState state) {
  switch (state) {
    case GameManager::GameState::Title:
      if (TitleView* title = startScene_.Get()) title->ShowIn();
      break;
    case GameManager::GameState::LevelSelect:
      if (LevelSelectView* select = levelSelectScene_.Get()) select->ShowIn(false);
      break;
    case GameManager::GameState::InGame:
      break;
    case GameManager::GameState::MyPuzzles:
      if (MyPuzzlesView* mine = myPuzzlesScene_.Get()) mine->ShowIn(-MyPuzzlesView::kSlideX);
      break;
    case GameManager::GameState::Editor:
      if (EditorView* editor = editorScene_.Get()) editor->ShowIn(-EditorView::kSlideX);
      break;
  }
}

// Keeps one code only: a second one that arrives before the first is read replaces it.
void GameFlow::OpenCodeAtTitle(std::string code) {
  pendingCode_ = std::move(code);
  // The title waiting for a choice takes it at once; elsewhere it waits
  // until the player is back at the title.
  GameManager* manager = gameManager_.Get();
  TitleView* title = startScene_.Get();
  // The choice ends the title's wait and comes to StartOther as kLink, which reads the pending
  // code. In any other state the code is read on the next pass through Title.
  if (manager && title && manager->gameState_ == GameManager::GameState::Title) title->ChooseLink();
}

bool GameFlow::OpenPendingCode(GameManager& manager) {
  // Emptied before it is tried, so a refused code is reported once and not again at every return
  // to the title.
  const std::string code = std::exchange(pendingCode_, {});
  std::string error;
  if (SelectCode(manager, code, error)) return true;
  Engine::Log::Warning("GameFlow: the link's puzzle code is refused: " + error);
  if (CommonPopupDialog* popup = manager.GetCommonPopupDialog()) {
    popup->Open().SetTitle("Puzzle code").SetMainContent(error).SetOKBtn("OK", nullptr);
  }
  return false;
}

namespace {

// Four letters and digits that tell one code from another at a glance.
std::string CodeTag(std::string_view code) {
  // A 32-bit FNV-1a hash; the unsigned product wraps by definition. The cast keeps bytes above 127
  // from being widened as negative numbers.
  std::uint32_t hash = 2166136261u;
  for (const char c : code) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  constexpr std::string_view kDigits = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  std::string tag;
  // Four characters take the lowest 20 bits, about a million tags. Two codes can share one, so it
  // serves as a label and not as a key.
  for (int i = 0; i < 4; ++i, hash >>= 5) tag += kDigits[hash % kDigits.size()];
  return tag;
}

}  // namespace

// Parses and solves the code, then makes it the map to play. On failure it returns false with the
// reason in error and leaves the manager untouched.
bool GameFlow::SelectCode(GameManager& manager, std::string_view code, std::string& error) {
  Data::PuzzleCodeResult parsed = Data::ParseAndSolvePuzzleCode(code);
  if (!parsed.map) {
    error = parsed.error;
    return false;
  }
  // Must come before PlaySingle, which is handed the map by move. The tag is made from this
  // rewritten form, so spellings that parse to the same map show the same tag.
  const std::string canonical = Data::ToPuzzleCode(*parsed.map);
  Engine::Log::Info("GameFlow: playing the code " + canonical + " (" + std::to_string(parsed.map->minCompleteCnt_) +
                    " moves)");
  manager.PlaySingle({.map = std::move(*parsed.map), .levelLabel = "code", .mapLabel = CodeTag(canonical)});
  return true;
}

// True means that a map has been selected through PlaySingle and the game may start; false leaves
// the player on the title.
bool GameFlow::StartOther(GameManager& manager, int choice) {
  if (choice == TitleView::kDaily) {
    // A day with no pool entry left was reported; the title stays.
    std::optional<GameManager::SingleMap> today = daily_.TodaysMap();
    if (!today) return false;
    manager.PlaySingle(std::move(*today));
    return true;
  }
  // Reads and clears the flag in one step. If the popup has already selected its code, the pending
  // one is not touched; otherwise the link's code is opened now.
  if (choice == TitleView::kLink) return std::exchange(codeSelected_, false) || OpenPendingCode(manager);
  if (choice == TitleView::kPlayCode) {
    // The card stays over the title; a code it takes comes back as a link.
    if (PlayCodePopup* popup = playCodePopup_.Get()) popup->Open();
    return false;
  }
  Engine::Log::Warning("GameFlow: the title has no choice " + std::to_string(choice));
  return false;
}

}  // namespace App

// Collects all the components first and only then destroys, so the searches do not run over a
// scene that is being taken apart. The game manager comes last, because the flow and the views
// refer to it.
void Deactivator::OnApplicationQuit() {
  std::vector<Engine::Component*> found;
  for (auto* c : GetScene().FindObjectsOfType<ViewBase>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<BoardController>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<App::GameFlow>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<GameManager>()) found.push_back(c);
  for (Engine::Component* c : found) {
    // Routines and timed calls are stopped before the object is destroyed, so none of them resumes
    // on a component that is on its way out.
    c->SetEnabled(false);
    c->StopAllRoutines();
    c->CancelInvoke();
    c->Object().Destroy();
  }
}
