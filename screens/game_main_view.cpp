// The in-game screen's wiring, attempts, the board's reports, undo, hint,
// nudge, stepping and the settling of a solved map.
#include "screens/game_main_view.h"

#include <algorithm>
#include <string>

#include "ads/google_ad_manager.h"
#include "ads/interstitial_ad.h"
#include "board/board_controller.h"
#include "data/settings.h"
#include "engine/analytics.h"
#include "engine/clipboard.h"
#include "engine/front_ends.h"
#include "engine/i18n/tr.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/game_manager.h"
#include "game/star_row.h"
#include "model/puzzle_code.h"
#include "screens/game_result_popup_dialog.h"
#include "ui/ui_accessible.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_resources.h"
#include "ui/ui_sprite.h"
#include "ui/utility.h"

using UI::OnClick;
using UI::SetLabel;

namespace {

std::string RecordLine(const Data::MapModel& map) {
  const std::string record = map.userRecord_ != 0 ? Engine::NumberText(map.userRecord_) : "--";
  return record + " / " + Engine::NumberText(map.minCompleteCnt_);
}

}  // namespace

void GameMainView::Start() {
  ScreenView::Start();
  MessageRoutingManager::gs_oInstance()->AddEventListener(MessageIDDefine::Name(MessageIDDefine::Type::HintCntChange),
                                                          MessageRoutingManager::Callback(*this, &GameMainView::OnChangeHintCnt));
}

void GameMainView::OnDestroy() {
  ScreenView::OnDestroy();
  // The bus outlives the scene (the browser makes a new one on every quit):
  // a screen that goes takes its handler with it.
  MessageRoutingManager::gs_oInstance()->RemoveEventListener(
      MessageIDDefine::Name(MessageIDDefine::Type::HintCntChange),
      MessageRoutingManager::Callback(*this, &GameMainView::OnChangeHintCnt));
}

bool GameMainView::InitGameMainView() {
  if (UI::UILabel* label = labelHintCnt_.Get()) {
    if (Engine::SceneObject* badge = label->Object().Parent()) badge->SetActive(false);
  }
  const Engine::Handle<GameMainView> self = Engine::MakeHandle(*this);
  OnClick(btnGoToMainMenu_, [self](Engine::SceneObject&) {
    PlayClickFX();
    if (GameMainView* v = self.Get()) v->Leave();
  });
  OnClick(btnADHint_, [](Engine::SceneObject&) { Engine::Analytics::CustomEvent("HintAD"); });
  OnClick(shareCodeBtn_, [self](Engine::SceneObject&) {
    if (GameMainView* v = self.Get()) v->ShowCode();
  });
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
      if (GameMainView* v = self.Get()) v->Leave();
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
        .onSolved = [self](int moveCnt) {
          if (GameMainView* v = self.Get()) v->GameEndResult(moveCnt);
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
  // Shown again while it slides out (a map chosen at once after leaving
  // one): it turns back instead of being put away when that slide ends.
  if (Object().ActiveSelf() && !slide_.SlidingOut()) return;
  Object().SetActive(true);
  slide_.In(Object(), {1600.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 0.f, kSlideSeconds);
}

void GameMainView::ShowOut() {
  if (!Object().ActiveSelf() || slide_.SlidingOut()) return;
  const Engine::ObjectHandle self = Object().GetHandle();
  slide_.Out(Object(), {0.f, 0.f, 0.f}, {1600.f, 0.f, 0.f}, 0.f, kSlideSeconds, [self] {
    if (Engine::SceneObject* o = self.Get()) o->SetActive(false);
  });
}

Engine::Routine GameMainView::GameMainFSM(CoroutineResultRef coResult) {
  ResetGame(false);
  while (!bIsGameEnd_) co_await Engine::NextFrame{};
  // A hint still playing belongs to the map the player left.
  StopHint();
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
  // A new attempt: a hint's moves were for the board that goes.
  StopHint();
  if (manager) {
    playedLevel_ = manager->selectedLevel_;
    playedMapIndex_ = manager->selectedMapIndex_;
  }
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
    SetLabel(stageLevelNameLabel_, manager->SelectionLevelLabel());
    SetLabel(stageMapNameLabel_, manager->SelectionMapLabel());
    FitMapName();
    if (map) UI::Announce(GetScene(), Engine::Fill(Engine::Tr("%s map %s, best / min %s"), {manager->SelectionLevelLabel(), manager->SelectionMapLabel(), RecordLine(*map)}));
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

void GameMainView::FitMapName() {
  UI::UILabel* label = stageMapNameLabel_.Get();
  if (!label) return;
  // A map number is drawn at its full size; a longer name (a code's tag, a
  // date) is drawn smaller until it fits its cell.
  if (mapNameSize_ == 0) mapNameSize_ = label->FontSize();
  const UI::UIResources& metrics = UI::UIResources::Get(GetScene());
  const float room = static_cast<float>(label->Width());
  const float natural = metrics.StyledTextWidth(label->Text(), mapNameSize_, label->FontStyle());
  int size = mapNameSize_;
  if (natural > room && natural > 0.f) size = std::max(1, static_cast<int>(static_cast<float>(size) * room / natural));
  label->SetFontSize(size);
}

Data::MapModel* GameMainView::PlayedMap() const {
  GameManager* manager = gameManager_.Get();
  return manager ? manager->GetMapModel(playedLevel_, playedMapIndex_) : nullptr;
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
  SetLabel(moveCntLabel_, Engine::NumberText(moves));
  UI::Announce(GetScene(), Engine::Fill(Engine::TrN("%d move", "%d moves", moves), {Engine::NumberText(moves)}));
  const Data::MapModel* map = PlayedMap();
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
  // A screen the player is leaving stays blocked (the end of an exit slide
  // or of a hint would lower it).
  if (Engine::SceneObject* panel = colliderPanel_.Get()) panel->SetActive(_active || bIsGameEnd_);
  if (!_active) hintShowing_ = false;
  if (Engine::SceneObject* note = hintPlayingNote_.Get()) note->SetActive(_active && hintShowing_);
}

void GameMainView::RefreshStepLooks() {
  auto look = [](const Engine::ObjectHandle& h, bool inactive) {
    if (Engine::SceneObject* b = h.Get()) {
      if (auto* l = b->GetComponent<UI::UIInactiveLook>()) l->SetInactive(inactive);
    }
  };
  look(btnPrevStage_, !CanStep(-1));
  look(btnNextStage_, !CanStep(1));
}

bool GameMainView::CanStep(int addVal) const {
  const GameManager* manager = gameManager_.Get();
  return manager && manager->CanAddSelectedMapIndex(addVal);
}

void GameMainView::Undo() {
  if (BoardController* board = boardController_.Get()) board->Undo();
}

void GameMainView::UseHint() {
  // One hint at a time: a second press while the first one's hint is on
  // its way starts no playback of its own (nothing would stop it). Once
  // that playback runs, the board answers the press itself.
  if (hintShowing_) {
    BoardController* board = boardController_.Get();
    if (board && board->bBestPractice_) StartRoutine(board->ShowBestPractice());
    return;
  }
  HideUseHint();
  PlayClickFX();
  RefreshHintCnt();
  GameManager* manager = gameManager_.Get();
  if (manager && manager->localPrefsGameInfoCache_) manager->localPrefsGameInfoCache_->Save();
  bShowUseHint_ = true;
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->VideoBannerShow(false);
  // Started on this view, so it stops when the screen is put away.
  hintShowing_ = true;
  hintRoutine_ = StartRoutine(PlayHint());
}

Engine::Routine GameMainView::PlayHint() {
  // The hint's moves are there to be watched: they start when the
  // interstitial the hint may have shown is closed.
  while (AdSdk::InterstitialAd::IsAnyShowing()) co_await Engine::NextFrame{};
  BoardController* board = boardController_.Get();
  if (!board) co_return;
  playbackRoutine_ = StartRoutine(board->ShowBestPractice());
  co_await playbackRoutine_;
}

void GameMainView::StopHint() {
  StopRoutine(hintRoutine_);
  StopRoutine(playbackRoutine_);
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
  // Past the level's ends (and in a level of one map) the step does
  // nothing; with moves made the question still comes first, as it does
  // for every step, and its OK then changes nothing.
  if (MoveCnt() == 0) {
    step();
    return;
  }
  CommonPopupDialog* popup = CommonPopup();
  if (!popup) return;
  popup->Open().SetTitle("Notice").SetOKBtn("OK", step).SetCancelBtn("Cancel", nullptr).SetMainContent("Stage Change??");
}

std::string GameMainView::GroupedCode(std::string_view code) {
  // Six rows of six, three to a line: the board's rows as the code lists
  // them, easy to read out and to type.
  std::string out;
  for (std::size_t i = 0; i < code.size(); i += 6) {
    if (i > 0) out += i == 18 ? '\n' : ' ';
    out += code.substr(i, 6);
  }
  return out;
}

void GameMainView::ShowCode() {
  PlayClickFX();
  const Data::MapModel* map = PlayedMap();
  CommonPopupDialog* popup = CommonPopup();
  if (!map || !popup) return;
  const std::string code = Data::ToPuzzleCode(*map);
  const bool share = Engine::Clipboard::CanShare();
  const Engine::Handle<GameMainView> self = Engine::MakeHandle(*this);
  // Copies (or shares) `text` and says so; `what` names it.
  auto hand = [self, share](std::string text, std::string told) {
    return [self, share, text = std::move(text), told = std::move(told)] {
      if (share) {
        Engine::Clipboard::Share(text);
        return;
      }
      const bool copied = Engine::Clipboard::SetText(text);
      GameMainView* v = self.Get();
      CommonPopupDialog* notice = v ? v->CommonPopup() : nullptr;
      if (!notice) return;
      notice->Open()
          .SetTitle(copied ? N_("Copied") : N_("Puzzle code"))
          .SetOKBtn("OK", nullptr)
          .SetMainContent(copied ? told : N_("The clipboard cannot be reached."));
    };
  };
  const std::string copyCode = N_("The code is on the clipboard.\nPaste it into Play a code.");
  popup->Open().SetTitle("Puzzle code").SetCancelBtn("Close", nullptr).SetMainContent(GroupedCode(code));
  // In a page the puzzle also goes as a link to this page, which opens it.
  if (const std::optional<std::string> page = Engine::Clipboard::PageAddress()) {
    popup->SetOKBtn(share ? N_("Share link") : N_("Copy link"),
                    hand(PuzzleLink(*page, code), N_("The link is on the clipboard.\nIt opens this puzzle.")));
    popup->SetMiddleBtn(share ? N_("Share code") : N_("Copy code"), hand(code, copyCode));
    return;
  }
  popup->SetOKBtn(share ? N_("Share") : N_("Copy"), hand(code, copyCode));
}

std::string GameMainView::PuzzleLink(std::string_view page, std::string_view code) {
  return std::string(page.substr(0, page.find('#'))) + "#p=" + std::string(code);
}

void GameMainView::OnPrevStage(Engine::SceneObject&) { StepStage(-1); }
void GameMainView::OnNextStage(Engine::SceneObject&) { StepStage(1); }

void GameMainView::OnChangeHintCnt(const MessageRoutingManager::MessageArg&) { RefreshHintCnt(); }

void GameMainView::OnBackProgress() {
  PlayClickFX();
  Leave();
}

void GameMainView::Leave() {
  bIsGameEnd_ = true;
  hintShowing_ = false;
  // From here until the next attempt the screen takes no touch: while it
  // slides out the player may already have chosen another level, which its
  // buttons and cars must not act on.
  SetColliderPannel(true);
}

void GameMainView::SetStarImg(int starCnt) { StarRow::Show(imgStarList_, starCnt); }

void GameMainView::GameEndResult(int moveCnt) {
  // The player may have left during the main car's exit slide (the back
  // key): the solve still counts and keeps its record, but nothing of it
  // opens over the screen the player went to.
  const bool onScreen = !bIsGameEnd_;
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance(); ads && onScreen) ads->PopupShow(true);
  bGameOver_ = true;
  GameManager* manager = gameManager_.Get();
  if (!manager) return;
  // The map on the board: by the end of its exit slide the player may have
  // left and chosen another level or map.
  const BoardController* board = boardController_.Get();
  const bool withHint = board && board->play_.hintUsed_;
  const std::optional<GameManager::SolveOutcome> outcome =
      manager->RecordSolve(playedLevel_, playedMapIndex_, moveCnt, withHint);
  if (!outcome) return;
  GameResultPopupDialog* popup = onScreen ? gameResultPopup_.Get() : nullptr;
  if (popup) {
    popup->Open();
    // A map outside the packs has no next one.
    popup->ShowNext(playedLevel_ != GameManager::Level::single);
    UI::SetLabel(popup->labelMovecnt_, Engine::NumberText(outcome->moves));
    UI::SetLabel(popup->labelPerfectMoveCnt_, Engine::NumberText(outcome->minimum));
    popup->SetNewBest(outcome->newBest);
    const GameManager::SingleMap* single = playedLevel_ == GameManager::Level::single ? manager->Single() : nullptr;
    const bool daily = single && single->owner == GameManager::SingleMap::Owner::daily;
    popup->SetDailyLine(daily ? manager->DailyResultLine(single->day) : std::string());
  }
  // The header shows the record the solve has made at once, behind the
  // popup, not the old one until the next attempt.
  if (const Data::MapModel* map = PlayedMap()) {
    SetLabel(recordDescLabel_, RecordLine(*map));
    SetStarImg(GameManager::GetStarCnt(map->userRecord_, map->minCompleteCnt_));
  }
  auto& info = manager->localPrefsGameInfoCache_;
  if (info && onScreen) {
    if (!info->bRating && outcome->playCnt >= 25) {
      info->bRating = true;
      info->Save();
      if (CommonPopupDialog* common = CommonPopup()) {
        common->Open()
            .SetTitle("Notice")
            .SetOKBtn("OK", [] { Engine::Application::OpenURL(GameSettings::Current().reviewStorePage); })
            .SetCancelBtn("Cancel", nullptr)
            .SetMainContent("Go to Review!\nEnjoy Game!");
      }
    }
    if (outcome->playCnt % 3 == 0) {
      Engine::Analytics::CustomEvent("GameCntAD");
      if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->VideoBannerShow(false);
    }
  }
  if (popup) popup->SetStarImg(outcome->stars);
  if (popup) UI::AnnounceShown(popup->Object(), Engine::Fill(Engine::Tr("Stars: %d of 3"), {std::to_string(outcome->stars)}));
}
