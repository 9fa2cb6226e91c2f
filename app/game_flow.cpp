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
#include "screens/game_main_view.h"
#include "screens/level_select_view.h"
#include "screens/more_games_dialog.h"
#include "screens/play_code_popup.h"
#include "screens/title_view.h"
#include "ui/ui_panel.h"

namespace App {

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

void GameFlow::InitializeScreens() {
  if (PlayCodePopup* popup = playCodePopup_.Get()) {
    const Engine::Handle<GameFlow> self = Engine::MakeHandle(*this);
    popup->onPlay_ = [self](std::string_view code, std::string& why) {
      const Data::PuzzleCodeResult checked = Data::ParseAndSolvePuzzleCode(code);
      if (!checked.map) {
        why = checked.error;
        return false;
      }
      if (GameFlow* flow = self.Get()) flow->OpenCodeAtTitle(std::string(code));
      return true;
    };
  }
  if (TitleView* title = startScene_.Get()) {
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
}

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
  bool bInitLevelScene = true;
  manager->gameState_ = GameState::Title;
  for (;;) {
    // Looked up at each step: the session may be gone when a step resumes.
    manager = gameManager_.Get();
    if (!manager) co_return;
    auto coResult = std::make_shared<CoroutineResult>();
    switch (manager->gameState_) {
      case GameState::Title: {
        TitleView* title = startScene_.Get();
        if (!title) co_return;
        if (!pendingCode_.empty() && OpenPendingCode(*manager)) {
          title->ShowOut();
          singleReturn_ = GameState::Title;
          manager->gameState_ = GameState::InGame;
          break;
        }
        co_await title->StartRoutine(title->WaitUntilPressStart(coResult));
        manager = gameManager_.Get();
        if (!manager) co_return;
        if (coResult->errorCode >= GameManager::kLevelCount) {
          // A map outside the packs: once played, the title again.
          if (StartOther(*manager, coResult->errorCode)) {
            title->ShowOut();
            singleReturn_ = GameState::Title;
            manager->gameState_ = GameState::InGame;
          }
          break;
        }
        manager->selectedLevel_ = static_cast<Level>(std::clamp(coResult->errorCode, 0, GameManager::kLevelCount - 1));
        if (manager->selectedLevel_ == Level::random) {
          if (manager->MapCount(Level::random) == 0) {
            // A refused file left no map to deal: stay on the title.
            Engine::Log::Warning("GameManager: the random level has no maps");
            break;
          }
          title->ShowOut();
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
        if (manager->selectedLevel_ == Level::single) {
          ShowState(singleReturn_);
          manager->gameState_ = singleReturn_;
        } else if (manager->selectedLevel_ == Level::random) {
          if (TitleView* title = startScene_.Get()) title->ShowIn();
          manager->gameState_ = GameState::Title;
        } else {
          if (LevelSelectView* select = levelSelectScene_.Get()) select->ShowIn(false);
          bInitLevelScene = false;
          manager->gameState_ = GameState::LevelSelect;
        }
        break;
      }
    }
  }
}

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
  }
}

void GameFlow::OpenCodeAtTitle(std::string code) {
  pendingCode_ = std::move(code);
  // The title waiting for a choice takes it at once; elsewhere it waits
  // until the player is back at the title.
  GameManager* manager = gameManager_.Get();
  TitleView* title = startScene_.Get();
  if (manager && title && manager->gameState_ == GameManager::GameState::Title) title->ChooseLink();
}

bool GameFlow::OpenPendingCode(GameManager& manager) {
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
  std::uint32_t hash = 2166136261u;
  for (const char c : code) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  constexpr std::string_view kDigits = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  std::string tag;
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
  const std::string canonical = Data::ToPuzzleCode(*parsed.map);
  Engine::Log::Info("GameFlow: playing the code " + canonical + " (" + std::to_string(parsed.map->minCompleteCnt_) +
                    " moves)");
  manager.PlaySingle({.map = std::move(*parsed.map), .levelLabel = "code", .mapLabel = CodeTag(canonical)});
  return true;
}

bool GameFlow::StartOther(GameManager& manager, int choice) {
  if (choice == TitleView::kLink) return OpenPendingCode(manager);
  if (choice == TitleView::kPlayCode) {
    // The card stays over the title; a code it takes comes back as a link.
    if (PlayCodePopup* popup = playCodePopup_.Get()) popup->Open();
    return false;
  }
  (void)manager;
  Engine::Log::Warning("GameFlow: no way to play choice " + std::to_string(choice) + " yet");
  return false;
}

}  // namespace App

void Deactivator::OnApplicationQuit() {
  std::vector<Engine::Component*> found;
  for (auto* c : GetScene().FindObjectsOfType<ViewBase>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<BoardController>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<App::GameFlow>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<GameManager>()) found.push_back(c);
  for (Engine::Component* c : found) {
    c->SetEnabled(false);
    c->StopAllRoutines();
    c->CancelInvoke();
    c->Object().Destroy();
  }
}
