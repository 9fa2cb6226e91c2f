// The main thread's post queue.
#include "engine/main_thread.h"

#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/log.h"

namespace Engine {
namespace {

// Holds a mutex-guarded queue that any thread can fill and only the registered main thread drains.
// RunPosted swaps the whole queue into a local batch under the lock and runs it unlocked, so a
// posted call can use Post without deadlock, and what it posts waits for the next drain.
struct PostState {
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  // Until Adopt is called, this is whichever thread first reached State().
  std::thread::id mainThread = std::this_thread::get_id();
};

PostState& State() {
  static PostState state;
  return state;
}

}  // namespace

void MainThread::Adopt() {
  PostState& state = State();
  std::lock_guard lock(state.mutex);
  state.mainThread = std::this_thread::get_id();
}

bool MainThread::IsCurrent() {
  PostState& state = State();
  std::lock_guard lock(state.mutex);
  return state.mainThread == std::this_thread::get_id();
}

void MainThread::Post(std::function<void()> fn) {
  if (!fn) return;
  PostState& state = State();
  std::lock_guard lock(state.mutex);
  state.posted.push_back(std::move(fn));
}

std::size_t MainThread::RunPosted() {
  PostState& state = State();
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(state.mutex);
    if (state.mainThread != std::this_thread::get_id()) return 0;
    batch.swap(state.posted);
  }
  for (auto& fn : batch) {
    // Caught per call, so one failure does not drop the rest of the batch, which has already left
    // the queue.
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("MainThread: RunPosted() -> a posted call threw: ") + e.what());
    } catch (...) {
      Log::Error("MainThread: RunPosted() -> a posted call threw");
    }
  }
  // Calls that threw are counted too.
  return batch.size();
}

std::size_t MainThread::PendingCount() {
  PostState& state = State();
  std::lock_guard lock(state.mutex);
  return state.posted.size();
}

}  // namespace Engine
