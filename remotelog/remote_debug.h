// The remote debug forwarder: when switched on, every log line goes to the
// developer's log server, and every exception opens the common popup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/log/log.h"

namespace BaseConnector {
class Connector;
}

class RemoteDebug : public Engine::Component {
 public:
  // A line sent late (logged while not connected) and one sent as it came.
  static constexpr std::uint32_t kQueuedColour = 0xFFFF00;
  static constexpr std::uint32_t kLiveColour = 0xFFFFFF;
  // Lines kept while not connected; beyond this the oldest go.
  static constexpr std::size_t kMaxQueuedLines = 1000;

  // Opens a popup with a title, a content and one OK button whose action
  // (possibly empty) runs when it is tapped. The scene that has a popup
  // for it sets one; without one, no popup opens.
  using PopupOpener = std::function<void(const std::string& title, const std::string& content,
                                         const std::string& okLabel, std::function<void()> onOk)>;

  std::string logServerIP_{};
  std::int32_t logServerPort_ = 0;
  bool bUse_ = false;

  static void SetPopupOpener(PopupOpener opener);

  // The log handler: the popup for an exception, then the line to the
  // server, or to the queue while there is no live connection. Main
  // thread only; the installed hook hands lines from other threads over
  // to the main thread first.
  static void HandleException(std::string_view condition, std::string_view stackTrace, Engine::LogType type);

  static bool IsExceptionHandlingSetup();
  // Null when no connection was asked for.
  static BaseConnector::Connector* LogConnector();
  static std::size_t QueuedCount();
  // Whether a send failed, after which lines are only queued.
  static bool SendingStopped();

  // The end of the run: removes the handler, closes the connection and
  // empties the queue, so a later forwarder may set up again.
  static void Shutdown();

 protected:
  void Awake() override;
};
