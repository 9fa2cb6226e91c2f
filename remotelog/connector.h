// The remote log client: a TCP connection to a developer's log server that
// carries log lines in a fixed little-endian frame.
#pragma once

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace BaseConnector {

template <class T, class U>
class Pair {
 public:
  Pair() = default;
  Pair(T first, U second) : First(std::move(first)), Second(std::move(second)) {}
  T First{};
  U Second{};
};

// The receive side: the buffer every receive fills. What arrives is
// counted and dropped; the server's bytes mean nothing to the client.
struct StateObject {
  static constexpr std::size_t bufferSize = 65536;
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(bufferSize);
  std::atomic<std::uint64_t> receivedBytes{0};
};

class Connector;
using UserObject = std::shared_ptr<void>;
using OnConnectedDelegate = std::function<void(Connector& conn, bool bConnectSuccess, const UserObject& obj)>;
using OnDisconnectedDelegate = std::function<void(Connector& conn, const UserObject& obj)>;
using OnReceiveErrorDelegate = std::function<void(Connector& conn, const UserObject& obj, std::error_code e)>;
using OnSendErrorDelegate = std::function<void(Connector& conn, const UserObject& obj, std::error_code e)>;

// Connects and receives on a worker thread of its own, which runs every
// completion and the callbacks they call; SendLog blocks the caller's
// thread for at most SendTimeout(). The flags are atomic, so any thread
// may read them.
// The browser build has neither TCP nor threads: there no worker starts and
// Connect() is one warning line and false.
class Connector {
 public:
  static constexpr std::uint32_t NGameInfo_CQ_gameLogMessage = 131333;
  static constexpr std::size_t LENGTH_HEADER = 10;
  // The most text one frame carries: its length field holds 16 bits.
  static constexpr std::size_t kMaxTextBytes = 0xFFFF - LENGTH_HEADER - 8;
  static constexpr std::chrono::milliseconds kDefaultSendTimeout{1000};

  Connector();
  // Closes the connection and waits for the worker; no callback runs
  // during or after. Must not be called from one of its own callbacks.
  ~Connector();
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  void SetOnReceivedErrorCallback(OnReceiveErrorDelegate delegateFunc, UserObject obj);
  void SetOnSendErrorCallback(OnSendErrorDelegate delegateFunc, UserObject obj);
  void SetOnDisconnectedCallback(OnDisconnectedDelegate delegateFunc, UserObject obj);
  void SetOnConnectedCallback(OnConnectedDelegate delegateFunc, UserObject obj);

  // "not defined" and 0 before Connect.
  std::string GetRemoteIP() const;
  int GetRemotePort() const;

  // Starts connecting to a numeric IPv4 address (no name lookup). True
  // when started; an address that is not numeric IPv4 or a port outside
  // 1..65535 is one error line and false.
  bool Connect(const std::string& ip, int port);
  // Closes the connection on the owner's request; no callback reports it.
  void Disconnect();
  // Sends the text as one frame, or, above kMaxTextBytes, as several cut
  // between whole UTF-8 characters, all in the same colour. Never throws:
  // false when there is no connection, or when the send failed or did not
  // finish within SendTimeout(); then `error` (if given) says why and the
  // connection is closed, since the stream may hold part of a frame.
  bool SendLog(std::string_view strMessage, std::uint32_t ucolor, std::error_code* error = nullptr);

  bool IsConnectedComplete() const;
  bool IsConnected() const;
  bool gs_bIsConnectedComplete() const { return m_bIsConnectedComplete.load(); }
  void gs_bIsConnectedComplete(bool value) { m_bIsConnectedComplete.store(value); }
  bool IsEnded() const { return m_bEnd.load(); }
  // Whether the last connection ended with a failed send (which SendLog
  // reported), rather than being closed from the other side.
  bool SendFailed() const { return sendFailed_.load(); }

  void SetSendTimeout(std::chrono::milliseconds timeout) { sendTimeout_.store(timeout.count()); }
  std::chrono::milliseconds SendTimeout() const { return std::chrono::milliseconds(sendTimeout_.load()); }
  // Bytes the server sent (read and dropped).
  std::uint64_t ReceivedBytes() const { return m_clState.receivedBytes.load(); }

  // The wire form of one line: the frames of `text` in order.
  static std::vector<std::uint8_t> BuildFrame(std::string_view text, std::uint32_t ucolor);
  static std::vector<std::vector<std::uint8_t>> BuildFrames(std::string_view text, std::uint32_t ucolor);
  // The pieces `text` is cut into, each at most `maxBytes` long and ending
  // on a whole UTF-8 character where the text allows it.
  static std::vector<std::string_view> SplitUtf8(std::string_view text, std::size_t maxBytes);

 protected:
  // Returns true and does nothing: a lost connection stays lost.
  bool Reconnect() { return true; }
  // The end of an asynchronous send that an owner started itself.
  void SendComplete(const std::error_code& error);

 private:
  void ConnectComplete(const std::error_code& error);
  void BeginRecv();
  void RecvComplete(const std::error_code& error, std::size_t n);
  void _OnDisconnected();
  // Worker thread only.
  void CloseSocket();
  bool SendAll(const std::uint8_t* data, std::size_t size, std::error_code& error);

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;

  mutable std::mutex mutex_;  // the endpoint, the callbacks, the socket's descriptor
  asio::ip::tcp::endpoint m_clIPRemote;
  bool hasRemote_ = false;
  std::unique_ptr<asio::ip::tcp::socket> m_clSocket;
  StateObject m_clState;
  std::atomic<bool> m_bUseForceDisconnect{false};
  std::atomic<bool> m_bIsConnectedComplete{false};
  std::atomic<bool> m_bEnd{false};
  std::atomic<bool> connected_{false};
  std::atomic<bool> sendFailed_{false};
  std::atomic<bool> destroying_{false};
  std::atomic<std::int64_t> sendTimeout_{kDefaultSendTimeout.count()};
  std::atomic<std::uint64_t> generation_{0};
  Pair<OnReceiveErrorDelegate, UserObject> m_pairOnReceiveErrorCallback;
  Pair<OnSendErrorDelegate, UserObject> m_pairOnSendErrorCallback;
  Pair<OnDisconnectedDelegate, UserObject> m_pairOnDisconnectedCallback;
  Pair<OnConnectedDelegate, UserObject> m_pairOnConnectedCallback;

  std::thread worker_;
};

}  // namespace BaseConnector
