// The editor's verdict on a thread of its own, beside the frame loop: the
// board asked for last is the one worked out; a search for an older one is
// given up at its next slice, and only the newest request's verdict is
// handed over.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "model/map_model.h"
#include "model/puzzle_edit.h"

namespace Data {

class VerdictWorker {
 public:
  // Works out the verdict on `board`; none when `stale()` turned true on
  // the way (a newer board was asked for, or the worker is going away).
  using Solve = std::function<std::optional<EditFeedback>(const MapModel& board, const std::function<bool()>& stale)>;
  // Called on the worker's thread with a request's ticket and its verdict,
  // only while that request is the newest.
  using Ready = std::function<void(std::uint64_t ticket, const EditFeedback& feedback)>;

  // Configurations a slice of SolveInSlices expands between two looks at
  // whether it has gone stale.
  static constexpr std::size_t kSlice = 4096;

  // `solve` empty: SolveInSlices.
  explicit VerdictWorker(Ready ready, Solve solve = {});
  // Gives up the search under way and waits for the thread to end.
  ~VerdictWorker();
  VerdictWorker(const VerdictWorker&) = delete;
  VerdictWorker& operator=(const VerdictWorker&) = delete;

  // Asks for the verdict on `board`; returns the request's ticket (1, 2, ...).
  std::uint64_t Request(MapModel board);
  // Blocks until no request waits and no search runs (its Ready call, if
  // any, returned): for the editor's tests and for leaving in order.
  void WaitIdle();

  // The default solve: a VerdictSearch, kSlice configurations at a time.
  static std::optional<EditFeedback> SolveInSlices(const MapModel& board, const std::function<bool()>& stale);

 private:
  void Run();

  Ready ready_;
  Solve solve_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::optional<MapModel> waiting_{};
  std::uint64_t newest_ = 0;  // the last ticket given
  bool busy_ = false;
  bool stopping_ = false;
  // Last, so that it starts once everything it reads is made.
  std::thread thread_;
};

}  // namespace Data
