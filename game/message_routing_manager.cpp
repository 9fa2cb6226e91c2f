// The event bus: registration lists per event id, removal by identity,
// synchronous dispatch.
#include "game/message_routing_manager.h"

#include <algorithm>

#include "engine/log/log.h"

// Keeps a list of callbacks under each id string and runs them before DispatchEvent returns;
// nothing is queued, so an event without listeners is simply gone. A callback hides a free
// function or a member call behind one target interface, and the targets decide equality, which is
// how RemoveEventListener finds a registration. An id's entry outlives its last callback, so
// HasEntry may be true while ListenerCount is 0.
std::string_view MessageIDDefine::Name(Type type) {
  switch (type) {
    case Type::MainTitle_PlayStart:
      return "MainTitle_PlayStart";
    case Type::MainTitle_SelectTeamEnd:
      return "MainTitle_SelectTeamEnd";
    case Type::MainTitle_MoveToMainTileScene:
      return "MainTitle_MoveToMainTileScene";
    case Type::HintCntChange:
      return "HintCntChange";
  }
  return "";
}

// ---- callbacks -------------------------------------------------------------

struct MessageRoutingManager::Callback::FunctionTarget final : Target {
  explicit FunctionTarget(void (*f)(const MessageArg&)) : function(f) {}
  void Call(const MessageArg& arg) const override { function(arg); }
  bool Same(const Target& other) const override {
    // The cast gives null for a member target, so a function never equals a member.
    const auto* o = dynamic_cast<const FunctionTarget*>(&other);
    return o != nullptr && o->function == function;
  }
  void (*function)(const MessageArg&);
};

MessageRoutingManager::Callback::Callback(void (*function)(const MessageArg&)) {
  // A null function leaves the callback empty: it calls nothing, and AddEventListener does not
  // list it.
  if (function != nullptr) target_ = std::make_shared<const FunctionTarget>(function);
}

void MessageRoutingManager::Callback::operator()(const MessageArg& arg) const {
  if (target_) target_->Call(arg);
}

bool operator==(const MessageRoutingManager::Callback& a, const MessageRoutingManager::Callback& b) {
  // Two empty callbacks are equal, an empty and a filled one are not; past this line both targets
  // can be dereferenced.
  if (!a.target_ || !b.target_) return !a.target_ && !b.target_;
  return a.target_->Same(*b.target_);
}

// ---- the bus ---------------------------------------------------------------

MessageRoutingManager* MessageRoutingManager::gs_oInstance() {
  if (!s_oInstance) {
    Engine::Log::Info("MessageRoutingManager Create");
    s_oInstance = std::make_unique<MessageRoutingManager>();
  }
  return s_oInstance.get();
}

void MessageRoutingManager::AddEventListener(std::string_view strEventID, Callback pFn) {
  auto it = dicMessageDispatch_.find(strEventID);
  if (it == dicMessageDispatch_.end()) {
    it = dicMessageDispatch_.emplace(std::string(strEventID), std::vector<Callback>{}).first;
  }
  // The same callback may be added twice and is then called twice per event.
  if (pFn) it->second.push_back(std::move(pFn));
}

void MessageRoutingManager::RemoveEventListener(std::string_view strEventID, const Callback& pFn) {
  auto it = dicMessageDispatch_.find(strEventID);
  if (it == dicMessageDispatch_.end()) return;
  auto& list = it->second;
  auto last = std::find(list.rbegin(), list.rend(), pFn);
  // A reverse iterator's base() lies one element further on, hence the std::next. Removing A from
  // A, B, A erases the last one and leaves A, B.
  if (last != list.rend()) list.erase(std::next(last).base());
}

void MessageRoutingManager::DispatchEvent(std::string_view strEventID, const MessageArg& arg) {
  auto it = dicMessageDispatch_.find(strEventID);
  if (it == dicMessageDispatch_.end() || it->second.empty()) return;
  // A callback may register or remove others; this dispatch calls the list
  // as it stood when it began.
  const std::vector<Callback> snapshot = it->second;
  // A callback removed by an earlier one still runs this time, its target kept alive by the
  // snapshot's shared pointer.
  for (const Callback& callback : snapshot) callback(arg);
}

std::size_t MessageRoutingManager::ListenerCount(std::string_view strEventID) const {
  auto it = dicMessageDispatch_.find(strEventID);
  return it == dicMessageDispatch_.end() ? 0 : it->second.size();
}

bool MessageRoutingManager::HasEntry(std::string_view strEventID) const {
  return dicMessageDispatch_.contains(strEventID);
}
