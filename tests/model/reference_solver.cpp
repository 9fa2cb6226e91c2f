// The oracle search, node by node as the game's rules describe it.
#include "tests/model/reference_solver.h"

#include <memory>
#include <set>
#include <string>

#include "engine/log/log.h"
#include "model/priority_queue.h"

namespace TestSupport {

// Each layout is queued at most once, under the first path that reaches it. The path leads to a
// board whose estimate is 1 and leaves out the move still to make there, so it is empty when the
// start is such a board.
std::optional<std::vector<Data::Path>> ReferenceFindPath(const Data::MapModel& startMap) {
  using Data::Block;
  using Data::BranchKey;
  using Data::MapModel;
  std::set<std::string> alreadyHashList;
  Priority_Queue::HeapPriorityQueue<BranchKey> queue(1000);
  // The queue holds bare pointers, so this list keeps the nodes alive until the return. Its growth
  // moves the owners, not the nodes, so node and map below stay valid while children are added.
  std::vector<std::unique_ptr<BranchKey>> owned;

  auto start = std::make_unique<BranchKey>(startMap.GetExpectedMoveCnt(), 0,
                                           startMap.GetHashString(), MapModel(startMap),
                                           std::vector<Data::Path>{});
  alreadyHashList.insert(start->hashValue);
  queue.Enqueue(start.get());
  owned.push_back(std::move(start));

  for (;;) {
    if (queue.Count() == 0) {
      Engine::Log::Info("not found path");
      return std::nullopt;
    }
    BranchKey* node = queue.Dequeue();
    // Only the start can pass here, with no moves made: a child with estimate 1 returns below
    // before it is queued.
    if (node->expectedValue == 1) {
      Engine::Log::Info("found path " + std::to_string(node->currentValue));
      return node->bestPathList_;
    }
    int g = node->currentValue + 1;
    const MapModel& map = node->mapModel;
    for (std::size_t i = 0; i < map.lstBlockList_.size(); ++i) {
      for (int d : {-1, 1}) {
        Block b(map.lstBlockList_[i]);
        b.Move(d);
        int step = d;
        while (map.CheckBoundary(b) && map.IsAbleLocateBlock(b)) {
          MapModel child(map);
          child.MoveBlock(static_cast<int>(i), step);
          int h = child.GetExpectedMoveCnt();
          std::string key = child.GetHashString();
          std::vector<Data::Path> path = node->bestPathList_;
          // The path names the block by id, while MoveBlock takes its place in the list; the two
          // differ on boards whose ids have gaps.
          path.emplace_back(b.id_, step);
          if (alreadyHashList.insert(key).second) {
            if (h == 1) {
              Engine::Log::Info("found path " + std::to_string(g));
              return path;
            }
            auto next = std::make_unique<BranchKey>(h, g, key, std::move(child), std::move(path));
            queue.Enqueue(next.get());
            owned.push_back(std::move(next));
          }
          // The probe goes on even when the layout was known, since places further along may be
          // new.
          b.Move(d);
          step += d;
        }
      }
    }
  }
}

Data::MapModel RandomBoard(std::mt19937& random, int tries) {
  using Data::Block;
  Data::MapModel map;
  std::uniform_int_distribution<int> cell(0, 5), len(2, 3), coin(0, 1);
  int mainRow = cell(random);
  // Column 3 is the last start that keeps a main car of 2 off the right edge: at column 4 it would
  // cover columns 4 and 5.
  std::uniform_int_distribution<int> mainColumn(0, 3);
  map.AddBlock(Block(mainColumn(random), mainRow, Block::Type::Horizontal, 2, 0, true));
  for (int id = 1; id <= tries; ++id) {
    map.AddBlock(Block(cell(random), cell(random),
                       coin(random) ? Block::Type::Vertical : Block::Type::Horizontal, len(random), id,
                       false));
  }
  return map;
}

}  // namespace TestSupport
