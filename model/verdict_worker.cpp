// The verdict's thread: one request waiting at most, the newest.
#include "model/verdict_worker.h"

#include <utility>

#include "model/verdict_search.h"

namespace Data {

VerdictWorker::VerdictWorker(Ready ready, Solve solve)
    : ready_(std::move(ready)), solve_(solve ? std::move(solve) : Solve(&VerdictWorker::SolveInSlices)),
      thread_([this] { Run(); }) {}

VerdictWorker::~VerdictWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t VerdictWorker::Request(MapModel board) {
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    waiting_ = std::move(board);
    ticket = ++newest_;
  }
  wake_.notify_one();
  return ticket;
}

void VerdictWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !busy_ && !waiting_; });
}

std::optional<EditFeedback> VerdictWorker::SolveInSlices(const MapModel& board, const std::function<bool()>& stale) {
  VerdictSearch search(board);
  while (!search.Advance(kSlice)) {
    if (stale()) return std::nullopt;
  }
  return search.Result();
}

void VerdictWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || waiting_; });
    if (stopping_) break;
    const MapModel board = std::move(*waiting_);
    waiting_.reset();
    const std::uint64_t ticket = newest_;
    busy_ = true;
    lock.unlock();
    const auto stale = [this, ticket] {
      std::lock_guard guard(mutex_);
      return stopping_ || newest_ != ticket;
    };
    const std::optional<EditFeedback> feedback = solve_(board, stale);
    lock.lock();
    // Handed over under the lock, so that no newer request slips in
    // between the look and the call: a newer one then waits for it.
    if (feedback && !stopping_ && newest_ == ticket && ready_) ready_(ticket, *feedback);
    busy_ = false;
    if (!waiting_) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace Data
