// The board on the game screen: one block item per block of its own working
// copy of the current map, the drag limits, moves and undos by block id,
// and the hint's playback of the solver's moves.
#pragma once

#include <map>
#include <optional>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object_template.h"
#include "engine/routine.h"
#include "model/map_model.h"

class BlockItem;

class BoardController : public Engine::Component {
 public:
  static constexpr float kHintMoveSeconds = 0.8f;

  static inline Engine::Handle<BoardController> gs_inst{};

  // Builds one block item: a sprite widget, a collider and a BlockItem
  // holding the block images.
  std::optional<Engine::Template> prefabBlockItem_{};
  std::map<int, Engine::Handle<BlockItem>> dicBlockItemList_{};
  // Refilled by construction on each rebuild: a map is never assigned over.
  std::optional<Data::MapModel> mapModel_{};
  bool bBestPractice_ = false;

  bool InitBoardController();
  float GetMoveablePosition(const BlockItem& blockItem, float moveVal) const;
  bool MoveBlock(int blockId, int moveVal, bool isUndo);
  Engine::Routine ShowBestPractice();

 protected:
  void OnEnable() override { gs_inst = Engine::MakeHandle(*this); }
};
