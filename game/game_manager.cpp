// Start-up, the screen state machine, the level loading, the star rule, the
// map stepping, the record saving and the back key.
#include "game/game_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/google_ad_manager.h"
#include "audio/sound_manager.h"
#include "engine/front_ends.h"
#include "engine/log/log.h"
#include "engine/random.h"
#include "engine/resources/text_resource.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/game_main_view.h"
#include "game/option_popup_dialog.h"
#include "screens/level_select_view.h"
#include "screens/more_games_dialog.h"
#include "screens/title_view.h"
#include "ui/ui_panel.h"

namespace {

constexpr const char* kLevelFiles[GameManager::kLevelCount] = {"easy_level", "normal_level", "hard_level",
                                                               "random_level"};

}  // namespace

std::string_view GameManager::LevelName(Level level) {
  switch (level) {
    case Level::easy: return "easy";
    case Level::normal: return "normal";
    case Level::hard: return "hard";
    case Level::random: return "random";
  }
  return "";
}

GameManager* GameManager::Instance() {
  if (GameManager* cached = s_instance_.Get(); cached && !cached->IsDestroying()) return cached;
  GameManager* found = Engine::FindObjectOfType<GameManager>(true);
  s_instance_ = found ? Engine::MakeHandle(*found) : Engine::Handle<GameManager>{};
  return found;
}

void GameManager::Awake() {
  s_instance_ = Engine::MakeHandle(*this);
  Engine::Log::Info(std::to_string(Engine::Input::ScreenWidth()) + ":" + std::to_string(Engine::Input::ScreenHeight()));
  if (CommonPopupDialog* p = commonPopupDialog_.Get()) p->Close();
  if (OptionPopupDialog* p = optionPopupDialog_.Get()) p->Close();
  if (MoreGamesDialog* p = moreGamesDialog_.Get()) p->Close();
}

void GameManager::Start() { StartRoutine(GameManagerMainFSM()); }

void GameManager::Update() {
  if (Engine::Input::BackKeyDown()) DeliverBackKey();
}

void GameManager::DeliverBackKey() {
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

bool GameManager::InitializeGameManager() {
  localPrefsGameInfoCache_ = LocalPrefs::GetCategory<LocalPrefs::GameInfo>();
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
  if (SoundManager* sound = SoundManager::gs_oInstance()) {
    sound->AddBGM("mainBGM", mainBGM_);
    sound->AddFX("btnClick1", btnClikFX_);
    sound->PlaySound(SoundManager::SoundType::BGM, "mainBGM", false);
  }
  _LoadLevelInfo();
  return true;
}

void GameManager::_LoadLevelInfo() {
  lstLevelData_.clear();
  auto records = LocalPrefs::GetCategory<LocalPrefs::UserRecord>();
  for (int level = 0; level < kLevelCount; ++level) {
    Data::LevelData levelData(level);
    const std::optional<std::string> text = Engine::LoadTextResource(kLevelFiles[level]);
    std::vector<GameData::LevelFileMap> maps;
    // A missing or refused file was reported in one line; the level is
    // left without maps and the game goes on.
    if (text && GameData::ParseLevelFile(kLevelFiles[level], *text, maps)) SetLevelData(maps, levelData);
    if (records) records->LoadUserRecord(LevelName(static_cast<Level>(level)), levelData);
    lstLevelData_.push_back(std::move(levelData));
  }
}

void GameManager::SetLevelData(const std::vector<GameData::LevelFileMap>& jsonConfigData, Data::LevelData& levelData) {
  GameData::SetLevelData(jsonConfigData, levelData);
}

int GameManager::MapCount(Level level) const {
  const auto i = static_cast<std::size_t>(level);
  return i < lstLevelData_.size() ? static_cast<int>(lstLevelData_[i].lstMapList_.size()) : 0;
}

int GameManager::GetRandomLevelIndex() {
  const int n = MapCount(Level::random);
  if (n <= 0) return 0;
  return Engine::Random::Range(0, n);
}

Data::MapModel* GameManager::GetCurrentMapModel() {
  const auto level = static_cast<std::size_t>(selectedLevel_);
  if (level < lstLevelData_.size() && selectedMapIndex_ >= 0 &&
      selectedMapIndex_ < static_cast<int>(lstLevelData_[level].lstMapList_.size())) {
    return &lstLevelData_[level].lstMapList_[static_cast<std::size_t>(selectedMapIndex_)];
  }
  Engine::Log::Error("GameManager: GetCurrentMapModel() -> no map " + std::to_string(selectedMapIndex_) + " in level " +
                     std::string(LevelName(selectedLevel_)));
  return nullptr;
}

bool GameManager::AddSelectedMapIndex(int addVal) {
  const int count = MapCount(selectedLevel_);
  if (selectedLevel_ == Level::random) {
    // Another map needs at least two; with fewer the map stays.
    if (count < 2) return false;
    int next = selectedMapIndex_;
    while (next == selectedMapIndex_) next = GetRandomLevelIndex();
    selectedMapIndex_ = next;
    return true;
  }
  const int target = selectedMapIndex_ + addVal;
  if (target < 0 || target >= count) return false;
  selectedMapIndex_ = target;
  return true;
}

int GameManager::GetStarCnt(int moveCnt, int perfectMoveCnt) {
  if (moveCnt < 1) return 0;
  if (moveCnt <= perfectMoveCnt) return 3;
  const float product = static_cast<float>(perfectMoveCnt) * 1.2f;
  const auto bound = static_cast<int>(std::ceil(product));
  return moveCnt <= bound ? 2 : 1;
}

void GameManager::SaveGameData() {
  const auto level = static_cast<std::size_t>(selectedLevel_);
  if (level >= lstLevelData_.size()) return;
  if (auto records = LocalPrefs::GetCategory<LocalPrefs::UserRecord>()) {
    records->SaveUserRecord(LevelName(selectedLevel_), lstLevelData_[level]);
  }
}

CommonPopupDialog* GameManager::GetCommonPopupDialog() const { return commonPopupDialog_.Get(); }

Engine::Routine GameManager::GameManagerMainFSM() {
  co_await Engine::EndOfFrame{};
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->PopupShow(true);
  InitializeGameManager();
  bool bInitLevelScene = true;
  gameState_ = GameState::Title;
  for (;;) {
    auto coResult = std::make_shared<CoroutineResult>();
    switch (gameState_) {
      case GameState::Title: {
        gameState_ = GameState::Title;
        TitleView* title = startScene_.Get();
        if (!title) co_return;
        co_await title->StartRoutine(title->WaitUntilPressStart(coResult));
        selectedLevel_ = static_cast<Level>(std::clamp(coResult->errorCode, 0, kLevelCount - 1));
        if (selectedLevel_ == Level::random) {
          if (MapCount(Level::random) == 0) {
            // A refused file left no map to deal: stay on the title.
            Engine::Log::Warning("GameManager: the random level has no maps");
            break;
          }
          title->ShowOut();
          selectedMapIndex_ = GetRandomLevelIndex();
          gameState_ = GameState::InGame;
        } else {
          bInitLevelScene = true;
          gameState_ = GameState::LevelSelect;
        }
        break;
      }
      case GameState::LevelSelect: {
        gameState_ = GameState::LevelSelect;
        if (TitleView* title = startScene_.Get()) title->ShowOut();
        LevelSelectView* select = levelSelectScene_.Get();
        if (!select) co_return;
        select->ShowIn(true);
        co_await select->StartRoutine(select->LevelSelectViewMainFSM(coResult, bInitLevelScene));
        if (coResult->errorCode < 0 || coResult->errorCode >= MapCount(selectedLevel_)) {
          select->ShowOut(true);
          if (TitleView* title = startScene_.Get()) title->ShowIn();
          gameState_ = GameState::Title;
        } else {
          selectedMapIndex_ = coResult->errorCode;
          gameState_ = GameState::InGame;
        }
        break;
      }
      case GameState::InGame: {
        gameState_ = GameState::InGame;
        if (LevelSelectView* select = levelSelectScene_.Get()) select->ShowOut(false);
        GameMainView* main = gameMainScene_.Get();
        if (!main) co_return;
        main->ShowIn();
        co_await main->StartRoutine(main->GameMainFSM(coResult));
        main->ShowOut();
        Engine::Log::Info("End Game");
        if (selectedLevel_ == Level::random) {
          if (TitleView* title = startScene_.Get()) title->ShowIn();
          gameState_ = GameState::Title;
        } else {
          if (LevelSelectView* select = levelSelectScene_.Get()) select->ShowIn(false);
          bInitLevelScene = false;
          gameState_ = GameState::LevelSelect;
        }
        break;
      }
    }
  }
}
