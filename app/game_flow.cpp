// The screen state machine, the back key and the shutdown on quit.
#include "app/game_flow.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/google_ad_manager.h"
#include "app/screen_table.h"
#include "board/board_controller.h"
#include "engine/front_ends.h"
#include "engine/i18n/tr.h"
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
#include "screens/move_progress_popup.h"
#include "screens/play_code_popup.h"
#include "screens/title_view.h"
#include "screens/screen_view.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_panel.h"

namespace App {

// Each popup handle may be empty or its object gone, so every one is tested before the call; a
// scene without one of them still starts.
void GameFlow::Awake() {
  Engine::Log::Info(std::to_string(Engine::Input::ScreenWidth()) + ":" + std::to_string(Engine::Input::ScreenHeight()));
  GameManager* manager = gameManager_.Get();
  if (CommonPopupDialog* p = manager ? manager->commonPopupDialog_.Get() : nullptr) p->Close();
  if (OptionPopupDialog* p = manager ? manager->optionPopupDialog_.Get() : nullptr) p->Close();
  if (MoreGamesDialog* p = moreGamesDialog_.Get()) p->Close();
  if (PlayCodePopup* p = playCodePopup_.Get()) p->Close();
  if (MoveProgressPopup* p = moveProgressPopup_.Get()) p->Close();
}

void GameFlow::Start() { StartRoutine(GameManagerMainFSM()); }

void GameFlow::Update() {
  if (Engine::Input::BackKeyDown()) DeliverBackKey();
}

// Walks the active panels from the last to the first and gives the key to one view only. Panels
// whose object carries no ViewBase are passed over: on the game screen the board's panel (31)
// holds just the board controller, so the key goes on to the screen's own panel (30). A popup at
// 100 or above is met before either.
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

ScreenView* GameFlow::Screen(GameState state) const {
  const auto it = screens_.find(state);
  return it != screens_.end() ? it->second.Get() : nullptr;
}

void GameFlow::InitializeScreens() {
  if (PlayCodePopup* popup = playCodePopup_.Get()) {
    const Engine::Handle<GameFlow> self = Engine::MakeHandle(*this);
    // The callback holds a handle instead of `this`, so a press after the flow is gone finds null
    // and returns false, leaving `why` as it was.
    popup->onPlay_ = [self](std::string_view code, std::string& why) {
      GameFlow* flow = self.Get();
      GameManager* manager = flow ? flow->gameManager_.Get() : nullptr;
      if (!manager || !SelectCode(*manager, code, why)) return false;
      // Solved and selected once: the title's routine ends as for a link,
      // with no code left to read.
      flow->codeSelected_ = true;
      // The flag must be set before this call: StartOther looks at it first for kLink and would
      // otherwise go to pendingCode_, which this code never passed through.
      if (TitleView* title = flow->startScene_.Get()) title->ChooseLink();
      return true;
    };
  }
  TitleView* title = startScene_.Get();
  for (const ScreenEntry& entry : kScreenTable) {
    ScreenView* view = Screen(entry.state);
    if (!view) continue;
    if (entry.startsOffScreen) {
      view->Object().SetActive(false);
      view->InitScreen();
      // The backgrounds are 720 wide and centred on the origin, so 3000 to the right leaves
      // nothing of the screen in sight.
      view->Object().SetLocalPosition({3000.f, 0.f, 0.f});
    } else {
      view->InitScreen();
      view->Object().SetActive(true);
    }
    if (!entry.titleButton || !title) continue;
    for (Engine::SceneObject* child : title->Object().Children()) {
      if (child->Name() != entry.titleButton) continue;
      const Engine::Handle<TitleView> chooser = Engine::MakeHandle(*title);
      // The state is copied into the handler, and the title is looked up again at each click.
      // AfterTitle later turns the chosen number back into a state and checks it against the
      // table.
      UI::OnClick(child->GetHandle(), [chooser, state = entry.state](Engine::SceneObject& button) {
        if (TitleView* t = chooser.Get()) t->ChooseScreen(state, &button);
      });
    }
  }
}

// One routine runs the whole game. Each pass finds the current state's entry, lets the entry's
// skip or the view's routine fill a result, turns that result into the next state and moves there.
// It ends, and the game stops changing screens, once the manager or the current view is gone.
Engine::Routine GameFlow::GameManagerMainFSM() {
  co_await Engine::EndOfFrame{};
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->PopupShow(true);
  GameManager* manager = gameManager_.Get();
  if (!manager) co_return;
  InitializeScreens();
  manager->InitializeGameManager();
  // The stored motion switch, before the first slide.
  OptionPopupDialog::LoadMotion();
  // Told once, before anything is played that would not be kept.
  if (const std::string line = manager->ProgressNotKeptLine(); !line.empty()) {
    if (CommonPopupDialog* popup = manager->GetCommonPopupDialog()) {
      // Nothing waits for this popup to close; the loop below starts the title while it is still
      // open.
      popup->Open().SetTitle("Not saved").SetMainContent(line).SetOKBtn("OK", nullptr);
    }
  }
  manager->gameState_ = GameState::Title;
  bool forward = true;
  for (;;) {
    // Looked up at each step: the session or a screen may be gone when a
    // step resumes.
    manager = gameManager_.Get();
    const ScreenEntry* entry = manager ? FindScreen(manager->gameState_) : nullptr;
    ScreenView* view = entry ? Screen(entry->state) : nullptr;
    if (!view) co_return;
    // Shared with the view's routine, so the result stays valid for whichever of the two lasts
    // longer.
    auto coResult = std::make_shared<CoroutineResult>();
    if (!entry->skip || !(this->*entry->skip)(*coResult)) {
      co_await view->StartRoutine(view->ScreenRoutine(coResult, forward));
    }
    manager = gameManager_.Get();
    if (!manager) co_return;
    const GameState next = entry->next ? (this->*entry->next)(*coResult) : BackOf(*entry);
    // The same state again means no slide: the next pass runs the same screen's routine anew and
    // `forward` keeps its value.
    if (next != entry->state) forward = Go(*manager, *entry, next);
  }
}

bool GameFlow::Go(GameManager& manager, const ScreenEntry& from, GameState to) {
  const ScreenEntry* target = FindScreen(to);
  if (!target) {
    // Returning before anything is hidden or gameState_ changes keeps the current screen running.
    Engine::Log::Error("GameFlow: no screen for state " + std::to_string(static_cast<int>(to)));
    return false;
  }
  const bool forward = target->depth > from.depth;
  // Recorded only on the way in. Were it also written going back, returning from the game to the
  // level select would make the game the level select's way back, and the two would lead to each
  // other.
  if (forward) cameFrom_[to] = from.state;
  if (ScreenView* view = Screen(from.state)) view->HideScreen(forward);
  manager.gameState_ = to;
  if (ScreenView* view = Screen(to)) view->ShowScreen(forward);
  return forward;
}

GameFlow::GameState GameFlow::BackOf(const ScreenEntry& entry) const {
  if (entry.back) return *entry.back;
  const auto it = cameFrom_.find(entry.state);
  return it != cameFrom_.end() ? it->second : GameState::Title;
}

// The manager is dereferenced unchecked here and in the other steps that use it, because the main
// routine tests it just before calling them. errorCode has two meanings: a GameState when the
// result is kOpenScreen, otherwise a level or a choice from kLevelCount up.
GameFlow::GameState GameFlow::AfterTitle(const CoroutineResult& result) {
  GameManager& manager = *gameManager_.Get();
  if (result.result == TitleView::kOpenScreen) {
    const auto state = static_cast<GameState>(result.errorCode);
    return FindScreen(state) ? state : GameState::Title;
  }
  if (result.errorCode >= GameManager::kLevelCount) {
    // A map outside the packs: once played, the title again.
    return StartOther(manager, result.errorCode) ? GameState::InGame : GameState::Title;
  }
  // Larger values have already left above, so the clamp only matters for a negative one, which
  // becomes level 0.
  const auto level = static_cast<GameManager::Level>(std::clamp(result.errorCode, 0, GameManager::kLevelCount - 1));
  if (level != GameManager::Level::random) {
    manager.SelectLevel(level);
    return GameState::LevelSelect;
  }
  // A refused file may have left no map to deal: the title stays.
  return manager.SelectRandomMap() ? GameState::InGame : GameState::Title;
}

GameFlow::GameState GameFlow::AfterLevelSelect(const CoroutineResult& result) {
  GameManager& manager = *gameManager_.Get();
  return manager.SelectMap(result.errorCode) ? GameState::InGame : GameState::Title;
}

GameFlow::GameState GameFlow::AfterGame(const CoroutineResult&) {
  Engine::Log::Info("End Game");
  // Without a fixed back in the table this is the screen the game was entered from, such as the
  // editor after a test play. The lookup is not tested, so the table must keep an entry for
  // InGame.
  return BackOf(*FindScreen(GameState::InGame));
}

GameFlow::GameState GameFlow::AfterMyPuzzles(const CoroutineResult& result) {
  MyPuzzlesView* mine = myPuzzlesScene_.Get();
  EditorView* editor = editorScene_.Get();
  if (result.result == MyPuzzlesView::kBack || !mine || !editor) return GameState::Title;
  // OpenPuzzle is called only for kEdit, and a puzzle it refuses opens as a new one instead.
  // errorCode counts from 0 and the second argument from 1: the first puzzle is CodeAt(0) and
  // number 1.
  if (result.result != MyPuzzlesView::kEdit || !editor->OpenPuzzle(mine->CodeAt(result.errorCode), result.errorCode + 1)) {
    editor->OpenNew();
  }
  return GameState::Editor;
}

GameFlow::GameState GameFlow::AfterEditor(const CoroutineResult& result) {
  // PlayOwnPuzzle has selected the puzzle: once played, the editor again.
  return result.result == EditorView::kPlay ? GameState::InGame : GameState::MyPuzzles;
}

// OpenPendingCode empties pendingCode_, so codeSelected_ has to tell StartOther that the map is
// already selected. When the code is refused this returns false and the title's routine runs as
// usual.
bool GameFlow::TakePendingCode(CoroutineResult& result) {
  GameManager* manager = gameManager_.Get();
  if (pendingCode_.empty() || !manager || !OpenPendingCode(*manager)) return false;
  codeSelected_ = true;
  result.errorCode = TitleView::kLink;
  return true;
}

void GameFlow::OpenProgress(const std::string& text) {
  if (MoveProgressPopup* card = moveProgressPopup_.Get()) card->OpenWith(text);
}

void GameFlow::OpenCodeAtTitle(std::string code) {
  // A newer code replaces one still waiting. It is stored before ChooseLink, since the title's
  // choice leads to reading it.
  pendingCode_ = std::move(code);
  // The title waiting for a choice takes it at once; elsewhere it waits
  // until the player is back at the title.
  GameManager* manager = gameManager_.Get();
  TitleView* title = startScene_.Get();
  if (manager && title && manager->gameState_ == GameManager::GameState::Title) title->ChooseLink();
}

bool GameFlow::OpenPendingCode(GameManager& manager) {
  // Taken out before it is tried, so a refused code is reported once and not again each time the
  // title comes up.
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
  // 32-bit FNV-1a; the unsigned type lets the product wrap, and the cast below gives the same tag
  // whether char is signed or not.
  std::uint32_t hash = 2166136261u;
  for (const char c : code) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  constexpr std::string_view kDigits = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  std::string tag;
  // Each character uses the lowest five bits, then shifts them out: a remainder of 10 gives C.
  // Four of them use 20 bits, about a million tags, so two codes can share one; the tag is for
  // display, not a key.
  for (int i = 0; i < 4; ++i, hash >>= 5) tag += kDigits[hash % kDigits.size()];
  return tag;
}

}  // namespace

bool GameFlow::SelectCode(GameManager& manager, std::string_view code, std::string& error) {
  Data::PuzzleCodeResult parsed = Data::ParseAndSolvePuzzleCode(code);
  if (!parsed.map) {
    error = parsed.error;
    return false;
  }
  // Written back from the parsed map rather than copied from the input, and made before the map is
  // moved away below.
  const std::string canonical = Data::ToPuzzleCode(*parsed.map);
  Engine::Log::Info("GameFlow: playing the code " + canonical + " (" + std::to_string(parsed.map->minCompleteCnt_) +
                    " moves)");
  manager.PlaySingle({.map = std::move(*parsed.map), .levelLabel = N_("code"), .mapLabel = CodeTag(canonical)});
  return true;
}

bool GameFlow::StartOther(GameManager& manager, int choice) {
  // A day with no pool entry left is logged and told; the title stays.
  if (choice == TitleView::kDaily) {
    if (manager.PlayDaily()) return true;
    if (CommonPopupDialog* popup = manager.GetCommonPopupDialog()) {
      popup->Open().SetTitle("No daily today").SetMainContent(manager.DailyNoneLine()).SetOKBtn("OK", nullptr);
    }
    return false;
  }
  // The exchange clears the flag as it reads it. Left set, it would make the next link count as
  // selected without its code being read.
  if (choice == TitleView::kLink) return std::exchange(codeSelected_, false) || OpenPendingCode(manager);
  if (choice == TitleView::kPlayCode) {
    // The card stays over the title; a code it takes comes back as a link.
    if (PlayCodePopup* popup = playCodePopup_.Get()) popup->Open();
    // False keeps the state at Title, so the main routine starts the title's routine again beneath
    // the open card.
    return false;
  }
  Engine::Log::Warning("GameFlow: the title has no choice " + std::to_string(choice));
  return false;
}

}  // namespace App

void Deactivator::OnApplicationQuit() {
  // Everything is gathered before anything is destroyed, so no search runs over a half-emptied
  // scene. The order puts views and boards ahead of the flow, and the manager they use last.
  std::vector<Engine::Component*> found;
  for (auto* c : GetScene().FindObjectsOfType<ViewBase>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<BoardController>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<App::GameFlow>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<GameManager>()) found.push_back(c);
  for (Engine::Component* c : found) {
    // Disabled first, then its routines and pending calls are stopped, so nothing of the component
    // is left to run once its object is destroyed.
    c->SetEnabled(false);
    c->StopAllRoutines();
    c->CancelInvoke();
    c->Object().Destroy();
  }
}
