// The forwarder's class-wide handler, connection and queue.
#include "remotelog/remote_debug.h"

#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/main_thread.h"
#include "engine/scene_object.h"
#include "remotelog/connector.h"

namespace {

struct ForwarderState {
  bool isExceptionHandlingSetup = false;
  Engine::LogHookId hook = 0;
  std::unique_ptr<BaseConnector::Connector> logConnector_;
  std::deque<std::string> logMsgQueue_;
  std::size_t dropped = 0;
  bool sendingStopped = false;
  // Set by the first warning about the log server; the connector's thread
  // and the main thread both may give one.
  std::atomic<bool> warned{false};
  RemoteDebug::PopupOpener popup;

  ~ForwarderState() {
    if (hook != 0) Engine::Log::RemoveHook(hook);
  }
};

ForwarderState& State() {
  static ForwarderState state;
  return state;
}

// Set while the forwarder itself runs on this thread: what it logs then
// (a failed send, a popup's complaint) stays in the local log.
thread_local bool t_inForwarder = false;

// Restores the former value rather than false, so an inner guard would not end an outer one early.
struct InForwarder {
  InForwarder() : was(t_inForwarder) { t_inForwarder = true; }
  ~InForwarder() { t_inForwarder = was; }
  bool was;
};

// At 1000 waiting lines the next one pushes out the oldest and dropped goes up by one. The text is
// copied, as the view belongs to the log call.
void Enqueue(ForwarderState& s, std::string_view text) {
  if (s.logMsgQueue_.size() >= RemoteDebug::kMaxQueuedLines) {
    s.logMsgQueue_.pop_front();
    ++s.dropped;
  }
  s.logMsgQueue_.emplace_back(text);
}

// Swallows what the opener throws, so that a broken popup does not keep the line from the server.
void OpenPopup(ForwarderState& s, const std::string& title, const std::string& content,
               std::function<void()> onOk) {
  try {
    // Without an opener (a scene without the game's popup) the exception
    // is only logged and sent.
    if (s.popup) s.popup(title, content, "OK", std::move(onOk));
  } catch (const std::exception& e) {
    Engine::Log::Warning(std::string("RemoteDebug: HandleException() -> the popup failed: ") + e.what());
  } catch (...) {
    Engine::Log::Warning("RemoteDebug: HandleException() -> the popup failed");
  }
}

// The one warning about the log server a run gives, in the local log only.
// Any thread; the line is written on the main thread, as the log's other
// lines from the forwarder are.
void WarnOnce(ForwarderState& s, std::string line) {
  if (s.warned.exchange(true)) return;
  auto warn = [line = std::move(line)] {
    InForwarder guard;
    Engine::Log::Warning(line);
  };
  if (Engine::MainThread::IsCurrent()) {
    warn();
  } else {
    Engine::MainThread::Post(std::move(warn));
  }
}

// One send; a failure stops all later sends and is told once, locally.
bool Send(ForwarderState& s, std::string_view text, std::uint32_t colour) {
  std::error_code error;
  if (s.logConnector_->SendLog(text, colour, &error)) return true;
  s.sendingStopped = true;
  WarnOnce(s, "RemoteDebug: SendLog() -> " + error.message() + "; log lines are no longer sent to the log server.");
  return false;
}

std::string ServerName(const BaseConnector::Connector& connector) {
  return connector.GetRemoteIP() + ":" + std::to_string(connector.GetRemotePort());
}

// Whoever runs the game with a remote log is told when it never reaches the
// server, or the server closes it (a server that is full, or that made room
// for another game); the lines stay in the local log either way.
void WatchConnection(BaseConnector::Connector& connector) {
  connector.SetOnConnectedCallback(
      [](BaseConnector::Connector& c, bool connected, const BaseConnector::UserObject&) {
        if (connected) return;
        WarnOnce(State(), "RemoteDebug: the log server at " + ServerName(c) +
                              " cannot be reached; log lines are not sent to it.");
      },
      nullptr);
  connector.SetOnDisconnectedCallback(
      [](BaseConnector::Connector& c, const BaseConnector::UserObject&) {
        // A failed send has said so already.
        if (c.SendFailed()) return;
        WarnOnce(State(), "RemoteDebug: the log server at " + ServerName(c) +
                              " closed the connection; log lines are no longer sent to it.");
      },
      nullptr);
}

void Hook(std::string_view condition, std::string_view stackTrace, Engine::LogType type) {
  if (t_inForwarder) return;
  if (!Engine::MainThread::IsCurrent()) {
    // The strings are copied because the views may be gone by the time the main thread runs this.
    Engine::MainThread::Post([c = std::string(condition), t = std::string(stackTrace), type] {
      RemoteDebug::HandleException(c, t, type);
    });
    return;
  }
  RemoteDebug::HandleException(condition, stackTrace, type);
}

}  // namespace

void RemoteDebug::SetPopupOpener(PopupOpener opener) { State().popup = std::move(opener); }

bool RemoteDebug::IsExceptionHandlingSetup() { return State().isExceptionHandlingSetup; }
BaseConnector::Connector* RemoteDebug::LogConnector() { return State().logConnector_.get(); }
std::size_t RemoteDebug::QueuedCount() { return State().logMsgQueue_.size(); }
bool RemoteDebug::SendingStopped() { return State().sendingStopped; }

void RemoteDebug::Awake() {
  if (!bUse_) return;
  Object().DontDestroyOnLoad();
  ForwarderState& s = State();
  if (s.isExceptionHandlingSetup) return;
  s.isExceptionHandlingSetup = true;
  s.hook = Engine::Log::AddHook(&Hook);
  if (!logServerIP_.empty() && logServerPort_ != 0) {
    auto connector = std::make_unique<BaseConnector::Connector>();
    WatchConnection(*connector);
    if (connector->Connect(logServerIP_, logServerPort_)) s.logConnector_ = std::move(connector);
  }
}

void RemoteDebug::HandleException(std::string_view condition, std::string_view stackTrace, Engine::LogType type) {
  if (t_inForwarder) return;
  InForwarder guard;
  ForwarderState& s = State();
  if (type == Engine::LogType::Exception) {
    // Copied, since the OK action runs after this call; it opens a second popup with the stack
    // trace.
    const std::string trace(stackTrace);
    OpenPopup(s, "Exception", std::string(condition), [trace] {
      OpenPopup(State(), "Exception", trace, nullptr);
    });
  }
  if (!s.logConnector_) return;
  // Lines logged while the connection is still being made also wait here.
  if (s.sendingStopped || !s.logConnector_->IsConnected()) {
    Enqueue(s, condition);
    return;
  }
  // The dropped lines were older than everything in the queue, so the note goes first. The count
  // is cleared only after the note was sent.
  if (s.dropped > 0) {
    const std::string note = "RemoteDebug: " + std::to_string(s.dropped) +
                             " earlier log lines were dropped while not connected.";
    if (!Send(s, note, kQueuedColour)) {
      Enqueue(s, condition);
      return;
    }
    s.dropped = 0;
  }
  while (!s.logMsgQueue_.empty()) {
    // A line leaves the queue only after it was sent: with A and B waiting and B failing, B stays
    // at the front and the new line joins behind it.
    if (!Send(s, s.logMsgQueue_.front(), kQueuedColour)) {
      Enqueue(s, condition);
      return;
    }
    s.logMsgQueue_.pop_front();
  }
  if (!Send(s, condition, kLiveColour)) {
    Enqueue(s, condition);
    return;
  }
  // Only an exception sent live carries its stack trace; a queued one keeps just its condition.
  if (type == Engine::LogType::Exception) Send(s, stackTrace, kLiveColour);
}

void RemoteDebug::Shutdown() {
  ForwarderState& s = State();
  if (s.hook != 0) Engine::Log::RemoveHook(s.hook);
  s.hook = 0;
  s.isExceptionHandlingSetup = false;
  s.logConnector_.reset();
  s.logMsgQueue_.clear();
  s.dropped = 0;
  s.sendingStopped = false;
  s.warned = false;
}
