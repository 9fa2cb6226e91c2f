// The in-game screen's wiring, attempts, the board's reports, undo, hint,
// nudge, stepping and the settling of a solved map.
#include "screens/game_main_view.h"

#include <algorithm>
#include <string>

#include "ads/google_ad_manager.h"
#include "board/board_controller.h"
#include "data/settings.h"
#include "engine/analytics.h"
#include "engine/front_ends.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/game_manager.h"
#include "game/star_row.h"
#include "screens/game_result_popup_dialog.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"
#include "ui/utility.h"

namespace {

void OnClick(const Engine::ObjectHandle& button, std::function<void(Engine::SceneObject&)> fn) {
  if (Engine::SceneObject* o = button.Get()) UI::UIEventListener::Get(*o).onClick = std::move(fn);
}

void SetLabel(const Engine::Handle<UI::UILabel>& label, const std::string& text) {
  if (UI::UILabel* l = label.Get()) l->SetText(text);
}

std::string RecordLine(const Data::MapModel& map) {
  const std::string record = map.userRecord_ != 0 ? std::to_string(map.userRecord_) : "--";
  return record + " / " + std::to_string(map.minCompleteCnt_);
}

}  // namespace

void GameMainView::Start() {
  MessageRoutingManager::gs_oInstance()->AddEventListener(MessageIDDefine::Name(MessageIDDefine::Type::HintCntChange),
                                                          MessageRoutingManager::Callback(*this, &GameMainView::OnChangeHintCnt));
}

bool GameMainView::InitGameMainView() {
  if (UI::UILabel* label = labelHintCnt_.Get()) {
    if (Engine::SceneObject* badge = label->Object().Parent()) badge->SetActive(false);
  }
  const Engine::Handle<GameMainView> self = Engine::MakeHandle(*this);
  OnClick(btnGoToMainMenu_, [self](Engine::SceneObject&) {
    PlayClickFX();
    if (GameMainView* v = self.Get()) v->bIsGameEnd_ = true;
  });
  OnClick(btnADHint_, [](Engine::SceneObject&) { Engine::Analytics::CustomEvent("HintAD"); });
  OnClick(btnHint_, [self](Engine::SceneObject&) {
    if (GameMainView* v = self.Get()) v->UseHint();
  });
  OnClick(btnPrevStage_, [self](Engine::SceneObject& o) {
    if (GameMainView* v = self.Get()) v->OnPrevStage(o);
  });
  OnClick(btnNextStage_, [self](Engine::SceneObject& o) {
    if (GameMainView* v = self.Get()) v->OnNextStage(o);
  });
  OnClick(btnUndo_, [self](Engine::SceneObject&) {
    if (GameMainView* v = self.Get()) v->Undo();
  });
  OnClick(btnRetry_, [self](Engine::SceneObject&) {
    PlayClickFX();
    if (GameMainView* v = self.Get()) v->ResetGame(true);
  });
  if (GameResultPopupDialog* popup = gameResultPopup_.Get()) {
    popup->onMainMenu_ = [self] {
      if (GameMainView* v = self.Get()) v->bIsGameEnd_ = true;
    };
    popup->onRetry_ = [self] {
      if (GameMainView* v = self.Get()) v->ResetGame(true);
    };
    popup->Close();
  }
  if (BoardController* board = boardController_.Get()) {
    board->hooks_ = BoardController::Hooks{
        .onMoved = [self](int, int, bool) {
          if (GameMainView* v = self.Get()) v->OnMoved();
        },
        .onSolved = [self] {
          if (GameMainView* v = self.Get()) v->GameEndResult();
        },
        .onBusy = [self](bool busy) {
          if (GameMainView* v = self.Get()) v->SetColliderPannel(busy);
        },
        .onSearching = [self](bool searching) {
          if (GameMainView* v = self.Get()) v->OnSearching(searching);
        },
    };
  }
  return true;
}

void GameMainView::ShowIn() {
  if (Object().ActiveSelf()) return;
  Object().SetActive(true);
  Utility::MoveTo(Object(), {1600.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 0.f, kSlideSeconds);
}

void GameMainView::ShowOut() {
  if (!Object().ActiveSelf()) return;
  const Engine::ObjectHandle self = Object().GetHandle();
  Utility::MoveTo(Object(), {0.f, 0.f, 0.f}, {1600.f, 0.f, 0.f}, 0.f, kSlideSeconds, [self] {
    if (Engine::SceneObject* o = self.Get()) o->SetActive(false);
  });
}

Engine::Routine GameMainView::GameMainFSM(CoroutineResultRef coResult) {
  ResetGame(false);
  while (!bIsGameEnd_) co_await Engine::NextFrame{};
  CancelInvoke();
  coResult->errorCode = 0;
}

void GameMainView::RefreshHintCnt() {
  GameManager* manager = gameManager_.Get();
  const int hints = manager && manager->localPrefsGameInfoCache_ ? manager->localPrefsGameInfoCache_->hintCnt : 0;
  SetLabel(labelHintCnt_, hints == 0 ? "+" : std::to_string(hints));
}

void GameMainView::ResetGame(bool withEffect) {
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->PopupShow(false);
  GameManager* manager = gameManager_.Get();
  Data::MapModel* map = manager ? manager->GetCurrentMapModel() : nullptr;
  HideUseHint();
  if (map) {
    const Engine::Handle<GameMainView> self = Engine::MakeHandle(*this);
    Invoke(kShowUseHint, static_cast<float>(map->minCompleteCnt_) * kNudgeSecondsPerMove, [self] {
      if (GameMainView* v = self.Get()) v->ShowUseHint();
    });
  }
  bIsGameEnd_ = false;
  bGameOver_ = false;
  if (GameResultPopupDialog* popup = gameResultPopup_.Get()) popup->Close();
  SetLabel(moveCntLabel_, "0");
  RefreshHintCnt();
  SetLabel(recordDescLabel_, map ? RecordLine(*map) : "-- / --");
  if (manager) {
    SetLabel(stageLevelNameLabel_, std::string(GameManager::LevelName(manager->selectedLevel_)));
    SetLabel(stageMapNameLabel_, std::to_string(manager->selectedMapIndex_ + 1));
  }
  if (BoardController* board = boardController_.Get()) board->InitBoardController(map);
  SetColliderPannel(false);
  RefreshStepLooks();
  SetStarImg(map ? GameManager::GetStarCnt(map->userRecord_, map->minCompleteCnt_) : 0);
  if (withEffect) {
    if (UI::UISprite* flash = resetGameEffect_.Get()) {
      flash->Object().SetActive(true);
      flash->SetAlpha(0.8f);
      const Engine::ObjectHandle flashObject = flash->Object().GetHandle();
      Utility::AlphaTo(*flash, 0.8f, 0.1f, 0.2f, 0.3f, [flashObject] {
        if (Engine::SceneObject* o = flashObject.Get()) o->SetActive(false);
      });
    }
  }
}

int GameMainView::MoveCnt() const {
  const BoardController* board = boardController_.Get();
  return board ? board->play_.moveCnt_ : 0;
}

int GameMainView::AddMoveCnt(int addVal) {
  if (BoardController* board = boardController_.Get()) board->play_.AddMoveCnt(addVal);
  OnMoved();
  return MoveCnt();
}

void GameMainView::OnMoved() {
  const int moves = MoveCnt();
  SetLabel(moveCntLabel_, std::to_string(moves));
  GameManager* manager = gameManager_.Get();
  const Data::MapModel* map = manager ? manager->GetCurrentMapModel() : nullptr;
  const Engine::SceneObject* nudge = useHint_.Get();
  // Widened: twice a minimum near the int range must not overflow.
  if (!bShowUseHint_ && !bGameOver_ && map && moves > 2LL * map->minCompleteCnt_ &&
      !(nudge && nudge->ActiveInHierarchy())) {
    HideUseHint();
    ShowUseHint();
  }
}

void GameMainView::OnSearching(bool searching) {
  CommonPopupDialog* popup = CommonPopup();
  if (!popup) return;
  if (searching) {
    popup->Open().SetTitle("Waiting").SetMainContent("Find Path...");
  } else {
    popup->Close();
  }
}

void GameMainView::SetColliderPannel(bool _active) {
  if (Engine::SceneObject* panel = colliderPanel_.Get()) panel->SetActive(_active);
  if (!_active) hintShowing_ = false;
  if (Engine::SceneObject* note = hintPlayingNote_.Get()) note->SetActive(_active && hintShowing_);
}

void GameMainView::RefreshStepLooks() {
  const GameManager* manager = gameManager_.Get();
  if (!manager) return;
  const bool random = manager->selectedLevel_ == GameManager::Level::random;
  const int count = manager->MapCount(manager->selectedLevel_);
  auto look = [](const Engine::ObjectHandle& h, bool inactive) {
    if (Engine::SceneObject* b = h.Get()) {
      if (auto* l = b->GetComponent<UI::UIInactiveLook>()) l->SetInactive(inactive);
    }
  };
  look(btnPrevStage_, !random && manager->selectedMapIndex_ <= 0);
  look(btnNextStage_, !random && manager->selectedMapIndex_ >= count - 1);
}

void GameMainView::Undo() {
  if (BoardController* board = boardController_.Get()) board->Undo();
}

void GameMainView::UseHint() {
  HideUseHint();
  PlayClickFX();
  RefreshHintCnt();
  GameManager* manager = gameManager_.Get();
  if (manager && manager->localPrefsGameInfoCache_) manager->localPrefsGameInfoCache_->Save();
  bShowUseHint_ = true;
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->VideoBannerShow(false);
  if (BoardController* board = boardController_.Get()) {
    // Started on this view, so it stops when the screen is put away.
    hintShowing_ = true;
    hintRoutine_ = StartRoutine(board->ShowBestPractice());
  }
}

void GameMainView::ShowUseHint() {
  if (Engine::SceneObject* nudge = useHint_.Get()) nudge->SetActive(true);
  bShowUseHint_ = true;
}

void GameMainView::HideUseHint() {
  if (Engine::SceneObject* nudge = useHint_.Get()) nudge->SetActive(false);
  CancelInvoke(kShowUseHint);
}

void GameMainView::StepStage(int addVal) {
  PlayClickFX();
  const Engine::Handle<GameMainView> self = Engine::MakeHandle(*this);
  auto step = [self, addVal] {
    GameMainView* v = self.Get();
    GameManager* manager = v ? v->gameManager_.Get() : nullptr;
    if (v && manager && manager->AddSelectedMapIndex(addVal)) v->ResetGame(false);
  };
  if (MoveCnt() == 0) {
    step();
    return;
  }
  CommonPopupDialog* popup = CommonPopup();
  if (!popup) return;
  popup->Open().SetTitle("Notice").SetOKBtn("OK", step).SetCancelBtn("Cancel", nullptr).SetMainContent("Stage Change??");
}

void GameMainView::OnPrevStage(Engine::SceneObject&) { StepStage(-1); }
void GameMainView::OnNextStage(Engine::SceneObject&) { StepStage(1); }

void GameMainView::OnChangeHintCnt(const MessageRoutingManager::MessageArg&) { RefreshHintCnt(); }

void GameMainView::OnBackProgress() {
  PlayClickFX();
  bIsGameEnd_ = true;
}

void GameMainView::SetStarImg(int starCnt) { StarRow::Show(imgStarList_, starCnt); }

void GameMainView::GameEndResult() {
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->PopupShow(true);
  bGameOver_ = true;
  GameManager* manager = gameManager_.Get();
  Data::MapModel* map = manager ? manager->GetCurrentMapModel() : nullptr;
  if (!manager || !map) return;
  const int moveCnt = MoveCnt();
  GameResultPopupDialog* popup = gameResultPopup_.Get();
  if (popup) {
    popup->Open();
    SetLabel(popup->labelMovecnt_, std::to_string(moveCnt));
    SetLabel(popup->labelPerfectMoveCnt_, std::to_string(map->minCompleteCnt_));
  }
  // Better than an earlier record; a first clear sets one without a "new best".
  if (popup) popup->SetNewBest(map->userRecord_ != 0 && moveCnt < map->userRecord_);
  if (map->userRecord_ == 0 || moveCnt < map->userRecord_) {
    map->userRecord_ = moveCnt;
    manager->SaveGameData();
  }
  auto& info = manager->localPrefsGameInfoCache_;
  if (info) {
    info->playCnt += 1;
    if (!info->bRating && info->playCnt >= 25) {
      info->bRating = true;
      if (CommonPopupDialog* common = CommonPopup()) {
        common->Open()
            .SetTitle("Notice")
            .SetOKBtn("OK", [] { Engine::Application::OpenURL(GameSettings::Current().reviewStorePage); })
            .SetCancelBtn("Cancel", nullptr)
            .SetMainContent("Go to Review!\nEnjoy Game!");
      }
    }
    if (info->playCnt % 3 == 0) {
      Engine::Analytics::CustomEvent("GameCntAD");
      if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->VideoBannerShow(false);
    }
    info->Save();
  }
  if (popup) popup->SetStarImg(GameManager::GetStarCnt(moveCnt, map->minCompleteCnt_));
}
