// The frame loop and the lifecycle of objects, components, routines, timed
// calls and tweens.
#include "engine/scene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/headless_backend.h"
#include "engine/log/log.h"
#include "engine/main_thread.h"

namespace Engine {
namespace {

// Live scenes in the order they were made; the newest is the current one
// outside a frame. A list rather than a saved predecessor, so scenes may
// end in any order without leaving a dead one current.
std::vector<Scene*>& LiveScenes() {
  static std::vector<Scene*> live;
  return live;
}
// The scene inside RunFrame(), if any.
Scene* g_inFrame = nullptr;

// Frame steps accumulate in floating point; a wait of exactly N frames must
// not slip one frame on rounding.
constexpr double kTimeTolerance = 1e-6;

// A runaway chain of objects destroyed from OnDestroy, or starts added from
// Start, is cut here and resumed next frame instead of hanging the game.
constexpr int kMaxRounds = 64;

}  // namespace

Scene::Scene(SceneDef def)
    : ownBackend_(def.backend ? nullptr : std::make_unique<HeadlessBackend>()),
      backend_(def.backend ? def.backend : ownBackend_.get()),
      input_(def.screenWidth, def.screenHeight),
      root_(new SceneObject(*this, *this, nullptr, ObjectDef{.name = "<scene>"})) {
  root_->activeInHierarchy_ = true;
  LiveScenes().push_back(this);
  MainThread::Adopt();
}

Scene::~Scene() {
  tearingDown_ = true;
  for (int round = 0; round < kMaxRounds && !root_->children_.empty(); ++round) {
    for (SceneObject* top : root_->Children()) Destroy(*top);
    RunDestruction();
  }
  // Whatever game code kept creating during teardown goes without callbacks.
  std::vector<std::shared_ptr<detail::RoutineSlot>> left;
  left.swap(routines_);
  for (auto& slot : left) Finish(*slot);
  routines_.clear();
  timedCalls_.clear();
  dueCalls_.clear();
  tweens_.clear();
  root_.reset();
  std::erase(LiveScenes(), this);
  if (g_inFrame == this) g_inFrame = nullptr;
}

Scene* Scene::Current() {
  if (g_inFrame) return g_inFrame;
  return LiveScenes().empty() ? nullptr : LiveScenes().back();
}

template <class F>
void Scene::Guarded(const char* what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Exception(std::string("Exception in ") + what + ": " + e.what(), Log::CurrentStackTrace());
  } catch (...) {
    Log::Exception(std::string("Exception in ") + what, Log::CurrentStackTrace());
  }
}

// ---- objects -------------------------------------------------------------

SceneObject& Scene::CreateObject(ObjectDef def, SceneObject* parent) {
  SceneObject* into = parent ? parent : root_.get();
  if (&into->GetScene() != this) {
    Log::Error("Scene: CreateObject() -> parent belongs to another scene");
    into = root_.get();
  }
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, *this, into, std::move(def)));
  SceneObject& object = *owned;
  object.activeInHierarchy_ = object.activeSelf_ && into->activeInHierarchy_;
  into->Adopt(std::move(owned));
  return object;
}

SceneObject& Scene::Instantiate(const Template& tmpl, SceneObject* parent) {
  SceneObject& root = CreateObject({.name = tmpl.name, .active = false}, parent);
  if (tmpl.build) {
    Guarded("template build", [&] { tmpl.build(root); });
  }
  root.SetActive(tmpl.active);
  return root;
}

void Scene::Destroy(SceneObject& object) {
  if (&object == root_.get() || object.destroyRequested_) return;
  object.destroyRequested_ = true;
  pendingObjectDestroys_.push_back(object.GetHandle());
}

void Scene::Destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  pendingComponentDestroys_.push_back(MakeHandle(component));
}

// ---- lifecycle -----------------------------------------------------------

void Scene::Refresh(Component& c) {
  if (c.dead_) return;
  SceneObject& object = *c.object_;
  if (!c.awoken_ && object.activeInHierarchy_) {
    c.awoken_ = true;
    Guarded("Awake", [&] { c.Awake(); });
  }
  const bool want = object.activeInHierarchy_ && c.enabled_ && c.awoken_ && !c.dead_;
  if (want && !c.live_) {
    c.live_ = true;
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStarts_.push_back(MakeHandle(c));
    }
    Guarded("OnEnable", [&] { c.OnEnable(); });
  } else if (!want && c.live_) {
    c.live_ = false;
    Guarded("OnDisable", [&] { c.OnDisable(); });
  }
}

void Scene::OnAttached(Component& component) {
  if (tearingDown_) component.dead_ = true;
  Refresh(component);
}

void Scene::ActivationChanged(SceneObject& object) {
  // Flags first, for the whole subtree, so that every callback below sees
  // the final state; then the callbacks, parents before children.
  std::vector<ObjectHandle> changed;
  auto propagate = [&](auto& self, SceneObject& o, bool parentActive) -> void {
    const bool now = o.activeSelf_ && parentActive;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    changed.push_back(o.GetHandle());
    for (SceneObject* child : o.childViews_) self(self, *child, now);
  };
  propagate(propagate, object, object.parent_ ? object.parent_->activeInHierarchy_ : true);

  for (const ObjectHandle& handle : changed) {
    SceneObject* o = handle.Get();
    if (!o) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!o->activeInHierarchy_) StopRoutinesOf(c);
      Refresh(c);
    }
  }
}

void Scene::CollectLive(SceneObject& object, std::vector<Component*>& out) const {
  for (const auto& c : object.components_) {
    if (c->live_ && c->started_) out.push_back(c.get());
  }
  for (SceneObject* child : object.childViews_) {
    if (child->activeInHierarchy_) CollectLive(*child, out);
  }
}

void Scene::RunStarts() {
  for (int round = 0; round < kMaxRounds && !pendingStarts_.empty(); ++round) {
    std::vector<Handle<Component>> batch;
    batch.swap(pendingStarts_);
    for (const auto& handle : batch) {
      Component* c = handle.Get();
      if (!c) continue;
      c->startQueued_ = false;
      if (c->live_ && !c->started_) {
        c->started_ = true;
        Guarded("Start", [&] { c->Start(); });
      }
    }
  }
}

void Scene::RunUpdates() {
  // A snapshot: components added, moved or destroyed by an Update change
  // the next frame, never the walk in progress. Nothing is freed before the
  // destruction step, so the pointers hold.
  updateList_.clear();
  CollectLive(*root_, updateList_);
  for (Component* c : updateList_) {
    if (c->live_ && c->started_) Guarded("Update", [&] { c->Update(); });
  }
}

void Scene::RunQuitCalls() {
  if (!quitRequested_ || quitCallsDone_) return;
  quitCallsDone_ = true;
  std::vector<Handle<Component>> all;
  auto walk = [&](auto& self, SceneObject& o) -> void {
    for (const auto& c : o.components_) {
      if (c->awoken_) all.push_back(MakeHandle(*c));
    }
    for (SceneObject* child : o.childViews_) self(self, *child);
  };
  walk(walk, *root_);
  for (const auto& handle : all) {
    if (Component* c = handle.Get()) Guarded("OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  }
  loopEnded_ = true;
}

void Scene::DestroyNow(Component& c) {
  c.destroying_ = true;
  c.dead_ = true;
  StopRoutinesOf(c);
  CancelInvoke(c, nullptr);
  if (c.live_) {
    c.live_ = false;
    Guarded("OnDisable", [&] { c.OnDisable(); });
  }
  if (c.awoken_) Guarded("OnDestroy", [&] { c.OnDestroy(); });
  // Anything the callbacks scheduled on a dying component goes too.
  StopRoutinesOf(c);
  CancelInvoke(c, nullptr);
}

void Scene::RunDestruction() {
  for (int round = 0; round < kMaxRounds; ++round) {
    if (pendingObjectDestroys_.empty() && pendingComponentDestroys_.empty()) break;

    std::vector<Handle<Component>> components;
    components.swap(pendingComponentDestroys_);
    for (const auto& handle : components) {
      Component* c = handle.Get();
      if (!c) continue;
      DestroyNow(*c);
      auto& list = c->object_->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }

    std::vector<ObjectHandle> requested;
    requested.swap(pendingObjectDestroys_);
    // Only the top of each doomed subtree; its descendants go with it.
    std::vector<ObjectHandle> tops;
    for (const auto& handle : requested) {
      SceneObject* o = handle.Get();
      if (!o) continue;
      bool covered = false;
      for (SceneObject* p = o->parent_; p && !covered; p = p->parent_) covered = p->destroyRequested_;
      if (!covered) tops.push_back(handle);
    }
    // All callbacks first, then all deletions: a callback may still look at
    // any object of this round.
    for (const auto& handle : tops) {
      SceneObject* top = handle.Get();
      if (!top) continue;
      std::vector<ObjectHandle> subtree;
      auto walk = [&](auto& self, SceneObject& o) -> void {
        subtree.push_back(o.GetHandle());
        for (auto& c : o.components_) c->dead_ = true;
        for (SceneObject* child : o.childViews_) self(self, *child);
      };
      walk(walk, *top);
      for (const auto& objectHandle : subtree) {
        SceneObject* o = objectHandle.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) DestroyNow(*o->components_[i]);
      }
    }
    for (const auto& handle : tops) {
      SceneObject* top = handle.Get();
      if (!top) continue;
      auto owned = top->parent_->Detach(*top);
      // Components added to the dying tree by its own callbacks get no calls.
      owned.reset();
    }
  }
}

// ---- routines ------------------------------------------------------------

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
  auto coroutine = routine.Release();
  if (!coroutine) return {};
  if (!owner.object_->activeInHierarchy_ || owner.dead_) {
    Log::Warning("Component: StartRoutine() -> object is inactive");
    coroutine.destroy();
    return {};
  }
  auto slot = std::make_shared<detail::RoutineSlot>();
  slot->coroutine = coroutine;
  slot->scheduler = this;
  slot->owner = &owner;
  coroutine.promise().slot = slot.get();
  routines_.push_back(slot);
  std::erase_if(owner.routines_, [](const auto& s) { return s->finished; });
  owner.routines_.push_back(slot);
  Resume(slot);
  return RoutineHandle(slot);
}

void Scene::Resume(std::shared_ptr<detail::RoutineSlot> slot) {
  if (slot->finished || slot->executing) return;
  slot->wait = detail::RoutineWait::None;
  slot->condition = nullptr;
  slot->executing = true;
  slot->coroutine.resume();
  slot->executing = false;
  if (slot->coroutine.done() || slot->stopRequested) Finish(*slot);
}

void Scene::Finish(detail::RoutineSlot& slot) {
  if (slot.finished) return;
  slot.finished = true;
  slot.condition = nullptr;
  if (slot.coroutine) {
    auto coroutine = slot.coroutine;
    slot.coroutine = {};
    // The frame's locals are destroyed here, when the routine stops.
    coroutine.destroy();
  }
}

void Scene::StopRoutine(detail::RoutineSlot& slot) {
  if (slot.finished) return;
  if (slot.executing) {
    // It cannot be torn down under its own feet; it ends at its next wait.
    slot.stopRequested = true;
    return;
  }
  Finish(slot);
}

void Scene::StopRoutinesOf(Component& owner) {
  auto list = owner.routines_;
  for (auto& slot : list) StopRoutine(*slot);
  std::erase_if(owner.routines_, [](const auto& s) { return s->finished; });
}

void Scene::Suspend(Routine::CoroutineHandle waiter, detail::WaitRecord wait) {
  detail::RoutineSlot* slot = waiter.promise().slot;
  slot->wait = wait.kind;
  slot->waitFrame = time_.FrameCount();
  switch (wait.kind) {
    case detail::RoutineWait::EndOfFrame: {
      // Before this frame's end-of-frame step: this frame; at or past it
      // (or between frames): the next one.
      const bool pastIt = step_ == Step::EndOfFrame || step_ == Step::Destruction || step_ == Step::Idle;
      if (pastIt) ++slot->waitFrame;
      break;
    }
    case detail::RoutineWait::Seconds:
      slot->wakeTime = time_.Now() + wait.seconds;
      break;
    case detail::RoutineWait::Routine:
      slot->awaited = std::move(wait.awaited);
      break;
    case detail::RoutineWait::Until:
      slot->condition = std::move(wait.condition);
      break;
    case detail::RoutineWait::NextFrame:
    case detail::RoutineWait::None:
      break;
  }
}

std::size_t Scene::RoutineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

namespace {
bool AwaitedEnded(const detail::RoutineSlot& slot) {
  auto awaited = slot.awaited.lock();
  return !awaited || awaited->finished;
}
}  // namespace

bool Scene::Due(const detail::RoutineSlot& slot) const {
  const std::uint64_t frame = time_.FrameCount();
  switch (slot.wait) {
    case detail::RoutineWait::NextFrame:
      return frame > slot.waitFrame;
    case detail::RoutineWait::Seconds:
      return frame > slot.waitFrame && time_.Now() + kTimeTolerance >= slot.wakeTime;
    case detail::RoutineWait::Routine:
      return AwaitedEnded(slot);
    case detail::RoutineWait::Until:
      return frame > slot.waitFrame && slot.condition && slot.condition();
    case detail::RoutineWait::EndOfFrame:
    case detail::RoutineWait::None:
      return false;
  }
  return false;
}

void Scene::RunRoutines(bool endOfFrame) {
  step_ = endOfFrame ? Step::EndOfFrame : Step::Routines;
  // Later passes only pick up routines waiting for one that ended in an
  // earlier pass, so a parent resumes in the same frame as its child ends.
  for (int pass = 0; pass < kMaxRounds; ++pass) {
    bool resumed = false;
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
      std::shared_ptr<detail::RoutineSlot> slot = routines_[i];
      if (slot->finished || slot->executing) continue;
      bool due = false;
      if (slot->wait == detail::RoutineWait::Routine) {
        due = AwaitedEnded(*slot);
      } else if (pass == 0) {
        if (endOfFrame) {
          due = slot->wait == detail::RoutineWait::EndOfFrame &&
                slot->waitFrame <= time_.FrameCount();
        } else {
          try {
            due = Due(*slot);
          } catch (...) {
            Log::Exception("Exception in WaitUntil condition", Log::CurrentStackTrace());
            StopRoutine(*slot);
          }
        }
      }
      if (due) {
        Resume(slot);
        resumed = true;
      }
    }
    if (!resumed) break;
  }
  std::erase_if(routines_, [](const auto& s) { return s->finished; });
}

// ---- timed calls ---------------------------------------------------------

void Scene::Invoke(Component& owner, std::string name, float delay, std::function<void()> fn) {
  if (owner.dead_) {
    Log::Warning("Component: Invoke() -> component is being destroyed");
    return;
  }
  if (!fn) return;
  const double due = time_.Now() + (delay > 0.f ? delay : 0.f);
  timedCalls_.push_back({&owner, std::move(name), due, nextCallOrder_++, std::move(fn)});
}

void Scene::CancelInvoke(const Component& owner, const std::string* name) {
  auto matches = [&](const TimedCall& call) {
    return call.owner == &owner && (!name || call.name == *name);
  };
  std::erase_if(timedCalls_, matches);
  for (auto& call : dueCalls_) {
    if (matches(call)) call.fn = nullptr;
  }
}

bool Scene::IsInvoking(const Component& owner, const std::string* name) const {
  auto matches = [&](const TimedCall& call) {
    return call.fn && call.owner == &owner && (!name || call.name == *name);
  };
  return std::any_of(timedCalls_.begin(), timedCalls_.end(), matches) ||
         std::any_of(dueCalls_.begin(), dueCalls_.end(), matches);
}

void Scene::RunTimedCalls() {
  step_ = Step::TimedCalls;
  const double now = time_.Now() + kTimeTolerance;
  dueCalls_.clear();
  auto split = std::stable_partition(timedCalls_.begin(), timedCalls_.end(),
                                     [&](const TimedCall& call) { return call.due > now; });
  std::move(split, timedCalls_.end(), std::back_inserter(dueCalls_));
  timedCalls_.erase(split, timedCalls_.end());
  std::sort(dueCalls_.begin(), dueCalls_.end(), [](const TimedCall& a, const TimedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // A call may cancel or schedule others; cancelled ones lose their fn.
  for (std::size_t i = 0; i < dueCalls_.size(); ++i) {
    auto fn = std::move(dueCalls_[i].fn);
    dueCalls_[i].fn = nullptr;
    if (fn) Guarded("Invoke", [&] { fn(); });
  }
  dueCalls_.clear();
}

// ---- tweens --------------------------------------------------------------

void Scene::RunTweens() {
  step_ = Step::Tweens;
  const double now = time_.Now();
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenBase> tween = tweens_[i];
    bool threw = true;
    Guarded("tween", [&] {
      tween->Step(now);
      threw = false;
    });
    if (threw) tween->Kill();
  }
  std::erase_if(tweens_, [](const auto& t) { return t->Over(); });
}

// ---- the frame -----------------------------------------------------------

void Scene::RunFrame(double unscaledStep, double realStep) {
  if (loopEnded_) return;
  if (step_ != Step::Idle) {
    Log::Error("Scene: RunFrame() -> already inside a frame");
    return;
  }
  Scene* const outer = g_inFrame;
  g_inFrame = this;
  time_.BeginFrame(unscaledStep, realStep);
  step_ = Step::Input;
  input_.BeginFrame();
  // Work other threads handed over runs here, before any frame call, so
  // it sees the same frame as every component.
  MainThread::RunPosted();
  step_ = Step::Update;
  RunStarts();
  RunUpdates();
  RunRoutines(false);
  RunTimedCalls();
  RunTweens();
  RunRoutines(true);
  RunQuitCalls();
  step_ = Step::Destruction;
  RunDestruction();
  backend_->AudioMixer().Advance(unscaledStep);
  step_ = Step::Idle;
  backend_->Draw(*this);
  g_inFrame = outer;
}

}  // namespace Engine
