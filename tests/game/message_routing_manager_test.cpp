// The message bus: registration order, removal by receiver and member,
// entries that stay, receivers that are destroyed, and the event ids.
#include "game/message_routing_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless_runner.h"
#include "engine/scene.h"
#include "tests/support/log_capture.h"

namespace {

using Arg = MessageRoutingManager::MessageArg;
using Callback = MessageRoutingManager::Callback;
using TestSupport::LogCapture;

// Handlers append here, so the order of the entries is the order of the calls. It sits at
// namespace scope because the free handlers have no receiver to write through. It outlives each
// test, so the fixture clears it in SetUp.
std::vector<std::string> g_heard;

// The name goes into every entry, which tells two receivers of the same type apart.
struct Listener {
  std::string name;
  void OnHint(const Arg& arg) { g_heard.push_back(name + ".OnHint " + arg.strArg1_ + std::to_string(arg.nArg1_)); }
  // Takes its payload by value where OnHint takes a const reference, so Callback has to accept
  // both forms. It prints no number: an empty payload gives "a.OnOther " with the trailing space.
  void OnOther(Arg arg) { g_heard.push_back(name + ".OnOther " + arg.strArg1_); }
};

// Adds nothing; it lets a test bind a Listener member through an object of a derived type.
struct Derived : Listener {};

// A scene component listening on the bus, as a view does.
class ViewListener : public Engine::Component {
 public:
  void OnChangeHintCnt(const Arg& /*arg*/) { g_heard.push_back("view"); }
};

void FreeHandler(const Arg& arg) { g_heard.push_back("free " + std::to_string(arg.nArg1_)); }
// Same signature as FreeHandler, so only the function itself can tell the two callbacks apart.
void OtherFreeHandler(const Arg& /*arg*/) { g_heard.push_back("other free"); }

constexpr std::string_view kHint = "HintCntChange";

// Each test gets a bus of its own rather than the shared instance, so listener counts start at 0
// and nothing registered here reaches other tests.
class MessageRoutingManagerTest : public testing::Test {
 protected:
  void SetUp() override { g_heard.clear(); }
  MessageRoutingManager bus;
  Listener a{"a"};
  Listener b{"b"};
};

TEST(MessageIDDefineTest, EachMemberNameIsItsIdAndTheValuesAreFixed) {
  using Type = MessageIDDefine::Type;
  // The numbers are written out rather than taken from the enum, so reordering or inserting a
  // member fails here.
  const struct {
    Type type;
    int value;
    std::string_view name;
  } cases[] = {
      {Type::MainTitle_PlayStart, 0, "MainTitle_PlayStart"},
      {Type::MainTitle_SelectTeamEnd, 1, "MainTitle_SelectTeamEnd"},
      {Type::MainTitle_MoveToMainTileScene, 2, "MainTitle_MoveToMainTileScene"},
      {Type::HintCntChange, 3, "HintCntChange"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.type), c.value);
    EXPECT_EQ(MessageIDDefine::Name(c.type), c.name);
  }
  // 9 is none of the values in the table; an unknown id gives an empty name.
  EXPECT_EQ(MessageIDDefine::Name(static_cast<Type>(9)), "");
}

TEST(MessageRoutingManagerInstanceTest, TheBusIsMadeOnceOnFirstUse) {
  LogCapture firstUse;
  MessageRoutingManager* first = MessageRoutingManager::gs_oInstance();
  ASSERT_NE(first, nullptr);
  // Made by this call, or already by an earlier test in this process.
  ASSERT_LE(firstUse.Lines().size(), 1u);
  if (!firstUse.Lines().empty()) {
    EXPECT_EQ(firstUse.Lines()[0].text, "MessageRoutingManager Create");
  }
  // A fresh capture, so a creation line logged by the first call is not counted against the
  // second.
  LogCapture later;
  EXPECT_EQ(MessageRoutingManager::gs_oInstance(), first);
  EXPECT_TRUE(later.Lines().empty());
}

TEST_F(MessageRoutingManagerTest, DispatchBeforeAnyRegistrationDoesNothingAndSaysNothing) {
  LogCapture log;
  bus.DispatchEvent(kHint, {});
  EXPECT_TRUE(g_heard.empty());
  EXPECT_TRUE(log.Lines().empty());
  // Dispatching must not leave an empty entry behind for an id nobody registered.
  EXPECT_FALSE(bus.HasEntry(kHint));
}

TEST_F(MessageRoutingManagerTest, CallbacksRunInRegistrationOrderWithTheSamePayload) {
  bus.AddEventListener(kHint, Callback(a, &Listener::OnHint));
  bus.AddEventListener(kHint, Callback(&FreeHandler));
  bus.AddEventListener(kHint, Callback(b, &Listener::OnHint));
  // Registered under another id; its absence from the expected list shows that a dispatch reaches
  // only its own id.
  bus.AddEventListener("Other", Callback(a, &Listener::OnOther));
  Arg arg;
  arg.strArg1_ = "n=";
  arg.nArg1_ = 5;
  arg.objArg1_ = std::string("payload");
  bus.DispatchEvent(kHint, arg);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a.OnHint n=5", "free 5", "b.OnHint n=5"}));
  // Ids are exact: a different spelling is another id.
  g_heard.clear();
  bus.DispatchEvent("hintcntchange", arg);
  EXPECT_TRUE(g_heard.empty());
}

TEST_F(MessageRoutingManagerTest, TheSameCallbackTwiceIsCalledTwiceAndOneRemovalLeavesOne) {
  bus.AddEventListener(kHint, Callback(a, &Listener::OnHint));
  bus.AddEventListener(kHint, Callback(a, &Listener::OnHint));
  bus.DispatchEvent(kHint, {});
  EXPECT_EQ(g_heard.size(), 2u);
  // The callback passed here is a new object, so the match is by what it binds, and one call takes
  // out one registration.
  bus.RemoveEventListener(kHint, Callback(a, &Listener::OnHint));
  EXPECT_EQ(bus.ListenerCount(kHint), 1u);
  g_heard.clear();
  bus.DispatchEvent(kHint, {});
  EXPECT_EQ(g_heard, std::vector<std::string>{"a.OnHint 0"});
}

TEST_F(MessageRoutingManagerTest, RemovalMatchesReceiverAndMemberAndTakesTheLastRegistration) {
  // a.OnHint is registered first and last, so the order heard later shows which of the two was
  // removed.
  bus.AddEventListener(kHint, Callback(a, &Listener::OnHint));
  bus.AddEventListener(kHint, Callback(b, &Listener::OnHint));
  bus.AddEventListener(kHint, Callback(a, &Listener::OnOther));
  bus.AddEventListener(kHint, Callback(&FreeHandler));
  bus.AddEventListener(kHint, Callback(a, &Listener::OnHint));

  // Neither another receiver with the same member, nor the same receiver
  // with another member, nor another function is the same callback.
  Listener stranger{"a"};
  // The stranger is also named "a": equal contents do not make it the same receiver.
  bus.RemoveEventListener(kHint, Callback(stranger, &Listener::OnHint));
  bus.RemoveEventListener(kHint, Callback(b, &Listener::OnOther));
  bus.RemoveEventListener(kHint, Callback(&OtherFreeHandler));
  EXPECT_EQ(bus.ListenerCount(kHint), 5u);

  // The last of the two goes, leaving a.OnHint in front. Had the first gone, the order heard would
  // be b.OnHint, a.OnOther, a.OnHint.
  bus.RemoveEventListener(kHint, Callback(a, &Listener::OnHint));
  bus.RemoveEventListener(kHint, Callback(&FreeHandler));
  bus.DispatchEvent(kHint, {});
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a.OnHint 0", "b.OnHint 0", "a.OnOther "}));

  // A receiver named through its derived type is the same receiver.
  Derived d;
  d.name = "d";
  // Three registrations are left from above; this makes four, and the removal through the base
  // reference must bring it back to three.
  bus.AddEventListener(kHint, Callback(d, &Listener::OnHint));
  bus.RemoveEventListener(kHint, Callback(static_cast<Listener&>(d), &Listener::OnHint));
  EXPECT_EQ(bus.ListenerCount(kHint), 3u);
}

TEST_F(MessageRoutingManagerTest, AnEmptiedEntryStaysAndALaterRegistrationWorksAsAFirstOne) {
  bus.AddEventListener(kHint, Callback(a, &Listener::OnHint));
  bus.RemoveEventListener(kHint, Callback(a, &Listener::OnHint));
  EXPECT_TRUE(bus.HasEntry(kHint));
  EXPECT_EQ(bus.ListenerCount(kHint), 0u);
  bus.DispatchEvent(kHint, {});
  EXPECT_TRUE(g_heard.empty());
  // Removing what is not there changes nothing, with or without an entry.
  bus.RemoveEventListener(kHint, Callback(a, &Listener::OnHint));
  bus.RemoveEventListener("NoSuchEvent", Callback(a, &Listener::OnHint));
  EXPECT_FALSE(bus.HasEntry("NoSuchEvent"));

  bus.AddEventListener(kHint, Callback(b, &Listener::OnHint));
  bus.DispatchEvent(kHint, {});
  EXPECT_EQ(g_heard, std::vector<std::string>{"b.OnHint 0"});
}

TEST_F(MessageRoutingManagerTest, ACallbackThatChangesTheListTakesEffectFromTheNextDispatch) {
  struct SelfRemover {
    MessageRoutingManager* bus;
    int calls = 0;
    void Handle(const Arg&) {
      ++calls;
      // Changes the list for kHint while that same id is being dispatched.
      bus->RemoveEventListener(kHint, Callback(*this, &SelfRemover::Handle));
    }
  } remover{&bus};
  bus.AddEventListener(kHint, Callback(remover, &SelfRemover::Handle));
  bus.AddEventListener(kHint, Callback(a, &Listener::OnHint));
  bus.DispatchEvent(kHint, {});
  bus.DispatchEvent(kHint, {});
  EXPECT_EQ(remover.calls, 1);
  // Both entries come from a, one per dispatch. If the removal made the first dispatch skip the
  // listener after the remover, there would be only one.
  EXPECT_EQ(g_heard.size(), 2u);
}

TEST_F(MessageRoutingManagerTest, ADestroyedComponentIsNoLongerCalled) {
  Engine::Scene scene;
  Engine::HeadlessRunner runner(scene);
  Engine::SceneObject& object = scene.CreateObject({.name = "GameMainView"});
  ViewListener& view = object.AddComponent<ViewListener>();
  bus.AddEventListener(kHint, Callback(view, &ViewListener::OnChangeHintCnt));
  // Shows that the callback works while the component lives, so the later silence can only come
  // from its destruction.
  bus.DispatchEvent(kHint, {});
  EXPECT_EQ(g_heard, std::vector<std::string>{"view"});
  object.Destroy();
  // A frame runs between Destroy and the next dispatch, so nothing is claimed about a dispatch in
  // the same frame. The listener is not removed by hand: the bus itself has to notice that the
  // receiver is gone.
  runner.RunFrames(1);
  g_heard.clear();
  bus.DispatchEvent(kHint, {});
  EXPECT_TRUE(g_heard.empty());
}

}  // namespace
