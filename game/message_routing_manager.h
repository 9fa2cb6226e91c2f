// The in-process event bus: callbacks registered under a string event id,
// called in order of registration when a payload is broadcast under it.
#pragma once

#include <any>
#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"

// The event ids: each member's name, exactly as spelled, is its id string.
class MessageIDDefine {
 public:
  enum class Type {
    MainTitle_PlayStart = 0,
    MainTitle_SelectTeamEnd = 1,
    MainTitle_MoveToMainTileScene = 2,
    HintCntChange = 3,
  };
  // "HintCntChange" for Type::HintCntChange; "" for a value with no member.
  static std::string_view Name(Type type);
};

class MessageRoutingManager {
 public:
  struct MessageArg {
    std::string strArg1_ = "";
    int nArg1_ = 0;
    std::any objArg1_{};
  };

  // A callback that knows who it calls: a member of a receiver, or a free
  // function. Two callbacks are equal when they name the same receiver and
  // the same member (or the same function), which is what removal needs and
  // what a std::function cannot tell. A receiver that is a scene component
  // is held by a handle: once it is destroyed the callback calls nothing.
  class Callback {
   public:
    Callback() = default;
    explicit Callback(void (*function)(const MessageArg&));
    template <class R, class C, class A>
      requires std::derived_from<R, C> && std::same_as<std::remove_cvref_t<A>, MessageArg>
    Callback(R& receiver, void (C::*member)(A));

    void operator()(const MessageArg& arg) const;
    explicit operator bool() const { return target_ != nullptr; }
    friend bool operator==(const Callback& a, const Callback& b);

   private:
    struct Target {
      virtual ~Target() = default;
      virtual void Call(const MessageArg& arg) const = 0;
      virtual bool Same(const Target& other) const = 0;
    };
    struct FunctionTarget;
    template <class C, class A>
    struct MemberTarget;

    std::shared_ptr<const Target> target_;
  };

  // The one bus, made on first use ("MessageRoutingManager Create").
  static MessageRoutingManager* gs_oInstance();

  MessageRoutingManager() = default;

  void AddEventListener(std::string_view strEventID, Callback pFn);
  // Drops the last registration equal to pFn; the entry stays.
  void RemoveEventListener(std::string_view strEventID, const Callback& pFn);
  // Every registered callback in order, each with the same arg.
  void DispatchEvent(std::string_view strEventID, const MessageArg& arg);

  // How many registrations an id holds (0 without an entry).
  std::size_t ListenerCount(std::string_view strEventID) const;
  bool HasEntry(std::string_view strEventID) const;

 private:
  static inline std::unique_ptr<MessageRoutingManager> s_oInstance;

  std::map<std::string, std::vector<Callback>, std::less<>> dicMessageDispatch_;
};

// ---- callback targets ------------------------------------------------------

template <class C, class A>
struct MessageRoutingManager::Callback::MemberTarget final : Target {
  using Member = void (C::*)(A);
  MemberTarget(C* r, Member m, std::weak_ptr<const int> l, bool tracked)
      : receiver(r), member(m), life(std::move(l)), lifeTracked(tracked) {}
  void Call(const MessageArg& arg) const override {
    if (lifeTracked && life.expired()) return;
    (receiver->*member)(arg);
  }
  bool Same(const Target& other) const override {
    const auto* o = dynamic_cast<const MemberTarget*>(&other);
    return o != nullptr && o->receiver == receiver && o->member == member;
  }
  C* receiver;
  Member member;
  std::weak_ptr<const int> life;
  bool lifeTracked;
};

template <class R, class C, class A>
  requires std::derived_from<R, C> && std::same_as<std::remove_cvref_t<A>, MessageRoutingManager::MessageArg>
MessageRoutingManager::Callback::Callback(R& receiver, void (C::*member)(A)) {
  std::weak_ptr<const int> life;
  bool tracked = false;
  if constexpr (std::derived_from<R, Engine::Component>) {
    life = static_cast<const Engine::Component&>(receiver).Life();
    tracked = true;
  }
  target_ = std::make_shared<const MemberTarget<C, A>>(static_cast<C*>(&receiver), member,
                                                       std::move(life), tracked);
}
