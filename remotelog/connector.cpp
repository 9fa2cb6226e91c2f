// The log connector: frames, the worker thread's connect and receive steps,
// and the bounded blocking send.
#include "remotelog/connector.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <exception>

#include "engine/log/log.h"

namespace BaseConnector {
namespace {

// Runs one TCP connection for log text from two sides. Connecting, receiving and closing are
// posted to io_ and run on the worker thread, while SendLog writes to the same socket from the
// caller's thread, with mutex_ keeping the two apart. generation_ goes up with each started
// Connect, and posted work and completions that carry an older number return without effect. A
// text is cut by SplitUtf8, framed by BuildFrame and written by SendAll; a failed write or receive
// ends the connection until Connect is called again.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low byte first: 0xFFFF00 goes out as 00 FF FF 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// True for bytes of the form 10xxxxxx, which carry on a UTF-8 character: 0xA9 & 0xC0 is 0x80,
// while 'A' (0x41) gives 0x40.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Runs a callback on the worker thread; one that throws is reported as a
// failure of the step that called it.
template <class F>
bool CallGuarded(F&& call) {
  try {
    call();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// A browser page can open no TCP connection, and the browser build has no
// threads: there the connector starts no worker and refuses every Connect(),
// so turning the remote log on costs one warning line.
#if defined(__EMSCRIPTEN__)
constexpr bool kHasTransport = false;
#else
constexpr bool kHasTransport = true;
#endif

// The work guard keeps io_.run() from returning while nothing is queued; without it the worker
// would end before the first Connect.
Connector::Connector() : work_(asio::make_work_guard(io_)) {
  if (!kHasTransport) return;
  worker_ = std::thread([this] {
    for (;;) {
      try {
        io_.run();
        return;
      } catch (...) {
        // A handler that escapes must not end the worker; go on running.
      }
    }
  });
}

// The order matters: destroying_ silences the completions, the posted close aborts a pending
// connect or receive, and only with the guard gone can run() return. The join comes before the
// members are destroyed, since the worker uses them.
Connector::~Connector() {
  destroying_.store(true);
  m_bUseForceDisconnect.store(true);
  asio::post(io_, [this] { CloseSocket(); });
  work_.reset();
  if (worker_.joinable()) worker_.join();
}

// Replaces function and object together under the lock, so the worker copies a matching pair. A
// call it has already copied still runs with the old pair.
void Connector::SetOnReceivedErrorCallback(OnReceiveErrorDelegate delegateFunc, UserObject obj) {
  std::lock_guard lock(mutex_);
  m_pairOnReceiveErrorCallback = {std::move(delegateFunc), std::move(obj)};
}

void Connector::SetOnSendErrorCallback(OnSendErrorDelegate delegateFunc, UserObject obj) {
  std::lock_guard lock(mutex_);
  m_pairOnSendErrorCallback = {std::move(delegateFunc), std::move(obj)};
}

void Connector::SetOnDisconnectedCallback(OnDisconnectedDelegate delegateFunc, UserObject obj) {
  std::lock_guard lock(mutex_);
  m_pairOnDisconnectedCallback = {std::move(delegateFunc), std::move(obj)};
}

void Connector::SetOnConnectedCallback(OnConnectedDelegate delegateFunc, UserObject obj) {
  std::lock_guard lock(mutex_);
  m_pairOnConnectedCallback = {std::move(delegateFunc), std::move(obj)};
}

// Names the endpoint last given to Connect, whether or not it was reached; a disconnect does not
// clear it.
std::string Connector::GetRemoteIP() const {
  std::lock_guard lock(mutex_);
  return hasRemote_ ? m_clIPRemote.address().to_string() : std::string("not defined");
}

int Connector::GetRemotePort() const {
  std::lock_guard lock(mutex_);
  return hasRemote_ ? m_clIPRemote.port() : 0;
}

// True means only that the attempt was posted; the outcome comes through the connected callback.
// The arguments are checked before any state changes, so a refused call leaves a running
// connection alone.
bool Connector::Connect(const std::string& ip, int port) {
  if (!kHasTransport) {
    Engine::Log::Warning("Connector: Connect() -> this build can't open a TCP connection; the remote log stays off.");
    return false;
  }
  std::error_code parseError;
  const asio::ip::address_v4 address = asio::ip::make_address_v4(ip, parseError);
  if (parseError) {
    Engine::Log::Error("Connector: Connect() -> \"" + ip + "\" is not a numeric IPv4 address.");
    return false;
  }
  if (port < 1 || port > 65535) {
    Engine::Log::Error("Connector: Connect() -> port " + std::to_string(port) + " is outside 1..65535.");
    return false;
  }
  m_bUseForceDisconnect.store(false);
  m_bEnd.store(false);
  sendFailed_.store(false);
  connected_.store(false);
  const asio::ip::tcp::endpoint endpoint(address, static_cast<std::uint16_t>(port));
  // Makes earlier work stale: of two quick calls numbered 1 and 2, the first posted step finds 1
  // != 2 and returns, and only the second opens a socket.
  const std::uint64_t generation = ++generation_;
  {
    std::lock_guard lock(mutex_);
    m_clIPRemote = endpoint;
    hasRemote_ = true;
  }
  // Every use of the socket object happens on the worker thread, in order.
  asio::post(io_, [this, endpoint, generation] {
    if (generation != generation_.load()) return;
    CloseSocket();
    auto socket = std::make_unique<asio::ip::tcp::socket>(io_);
    std::error_code error;
    socket->open(asio::ip::tcp::v4(), error);
    // Sends small frames at once instead of gathering them. Skipped after a failed open, so that
    // the first error is the one reported.
    if (!error) socket->set_option(asio::ip::tcp::no_delay(true), error);
    asio::ip::tcp::socket* raw = socket.get();
    {
      std::lock_guard lock(mutex_);
      m_clSocket = std::move(socket);
    }
    if (error) {
      ConnectComplete(error);
      return;
    }
    raw->async_connect(endpoint, [this, generation](const std::error_code& e) {
      if (generation != generation_.load()) return;
      ConnectComplete(e);
    });
  });
  return true;
}

// A connected callback that throws counts as a failed connect: it is called again with false and
// the socket is closed.
void Connector::ConnectComplete(const std::error_code& error) {
  if (destroying_.load()) return;
  Pair<OnConnectedDelegate, UserObject> callback;
  {
    std::lock_guard lock(mutex_);
    // Copied out so that the callback runs without the mutex; it may call SendLog, which locks it
    // again.
    callback = m_pairOnConnectedCallback;
  }
  bool ok = !error && !m_bUseForceDisconnect.load();
  if (ok) {
    // Set before the callback, which can therefore send already.
    connected_.store(true);
    BeginRecv();
    if (callback.First) ok = CallGuarded([&] { callback.First(*this, true, callback.Second); });
    if (ok) m_bIsConnectedComplete.store(true);
  }
  if (!ok) {
    connected_.store(false);
    if (callback.First) CallGuarded([&] { callback.First(*this, false, callback.Second); });
    CloseSocket();
  }
}

// Starts one receive; RecvComplete starts the next, so the single shared buffer has one writer at
// a time.
void Connector::BeginRecv() {
  asio::ip::tcp::socket* socket = nullptr;
  {
    std::lock_guard lock(mutex_);
    socket = m_clSocket.get();
  }
  if (!socket) return;
  const std::uint64_t generation = generation_.load();
  socket->async_receive(asio::buffer(m_clState.buffer),
                        [this, generation](const std::error_code& error, std::size_t n) {
                          if (generation != generation_.load()) return;
                          RecvComplete(error, n);
                        });
}

void Connector::RecvComplete(const std::error_code& error, std::size_t n) {
  if (destroying_.load()) return;
  if (!error && n > 0) {
    m_clState.receivedBytes.fetch_add(n);
    BeginRecv();
    return;
  }
  connected_.store(false);
  // An orderly close by the server is reported as a disconnect only; any other error goes to the
  // receive error callback first.
  const bool closedByServer = !error || error == asio::error::eof;
  // A send that failed closed the socket itself; that is a lost
  // connection, not a receive fault.
  if (!closedByServer && !m_bUseForceDisconnect.load() && !sendFailed_.load()) {
    Pair<OnReceiveErrorDelegate, UserObject> callback;
    {
      std::lock_guard lock(mutex_);
      callback = m_pairOnReceiveErrorCallback;
    }
    if (callback.First) CallGuarded([&] { callback.First(*this, callback.Second, error); });
  }
  // A Connect made inside this callback is only posted, so the close below still hits the old
  // socket and not the new one.
  _OnDisconnected();
  CloseSocket();
}

void Connector::_OnDisconnected() {
  if (m_bUseForceDisconnect.load() || destroying_.load()) return;
  Pair<OnDisconnectedDelegate, UserObject> callback;
  {
    std::lock_guard lock(mutex_);
    callback = m_pairOnDisconnectedCallback;
  }
  if (callback.First) CallGuarded([&] { callback.First(*this, callback.Second); });
}

void Connector::SendComplete(const std::error_code& error) {
  if (!error) return;
  Pair<OnSendErrorDelegate, UserObject> callback;
  {
    std::lock_guard lock(mutex_);
    callback = m_pairOnSendErrorCallback;
  }
  if (callback.First) CallGuarded([&] { callback.First(*this, callback.Second, error); });
}

// The flags change before the close is posted: sends are refused from here on, and the receive
// that the close aborts is not reported. The generation check spares the socket of a Connect made
// right after this call.
void Connector::Disconnect() {
  m_bEnd.store(true);
  m_bUseForceDisconnect.store(true);
  connected_.store(false);
  const std::uint64_t generation = generation_.load();
  asio::post(io_, [this, generation] {
    if (generation == generation_.load()) CloseSocket();
  });
}

// Closes the socket but keeps the object until the next Connect replaces it, so a repeated call
// does no harm. Waits for a send in progress, which holds the mutex.
void Connector::CloseSocket() {
  std::lock_guard lock(mutex_);
  connected_.store(false);
  if (!m_clSocket) return;
  std::error_code ignored;
  m_clSocket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  m_clSocket->close(ignored);
}

bool Connector::IsConnectedComplete() const {
  std::lock_guard lock(mutex_);
  return m_clSocket != nullptr && m_bIsConnectedComplete.load();
}

bool Connector::IsConnected() const {
  std::lock_guard lock(mutex_);
  return m_clSocket != nullptr && connected_.load();
}

// With a limit of 4, "abc" followed by a two-byte character splits after 3 bytes, because byte 4
// is a continuation. Empty text yields one empty piece, so an empty line still becomes a frame.
// The pieces are views into the caller's text.
std::vector<std::string_view> Connector::SplitUtf8(std::string_view text, std::size_t maxBytes) {
  std::vector<std::string_view> pieces;
  // A limit of zero would cut nothing off and loop forever.
  if (maxBytes == 0) return pieces;
  do {
    std::size_t cut = std::min(text.size(), maxBytes);
    if (cut < text.size()) {
      std::size_t back = cut;
      while (back > 0 && IsContinuation(text[back])) --back;
      // Text that is not UTF-8 at all is cut where it must be.
      if (back > 0) cut = back;
    }
    pieces.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  } while (!text.empty());
  return pieces;
}

// The 10 header bytes are the 16-bit length and the id written twice; the next 8 are the colour
// and the text size. The length counts itself: "Hi" gives 20, sent as 14 00. Longer text than
// kMaxTextBytes would wrap it, which is why BuildFrames splits first.
std::vector<std::uint8_t> Connector::BuildFrame(std::string_view text, std::uint32_t ucolor) {
  std::vector<std::uint8_t> frame;
  frame.reserve(LENGTH_HEADER + 8 + text.size());
  PutU16(frame, static_cast<std::uint16_t>((LENGTH_HEADER + 8 + text.size()) & 0xFFFF));
  PutU32(frame, NGameInfo_CQ_gameLogMessage);
  PutU32(frame, NGameInfo_CQ_gameLogMessage);
  PutU32(frame, ucolor);
  PutU32(frame, static_cast<std::uint32_t>(text.size()));
  frame.insert(frame.end(), text.begin(), text.end());
  return frame;
}

std::vector<std::vector<std::uint8_t>> Connector::BuildFrames(std::string_view text, std::uint32_t ucolor) {
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::string_view piece : SplitUtf8(text, kMaxTextBytes)) frames.push_back(BuildFrame(piece, ucolor));
  return frames;
}

// Joins the frames into one buffer, so that one SendAll covers them: lines from two threads cannot
// mix and one timeout applies to the whole text.
bool Connector::SendLog(std::string_view strMessage, std::uint32_t ucolor, std::error_code* error) {
  std::vector<std::uint8_t> bytes;
  for (const auto& frame : BuildFrames(strMessage, ucolor)) bytes.insert(bytes.end(), frame.begin(), frame.end());
  std::error_code sendError;
  const bool ok = SendAll(bytes.data(), bytes.size(), sendError);
  if (!ok) {
    if (error) *error = sendError;
    // Without a connection nothing was written, so there is nothing to close.
    if (sendError != asio::error::not_connected) {
      // Set before the close, so that RecvComplete reports a disconnect rather than a receive
      // error.
      sendFailed_.store(true);
      connected_.store(false);
      const std::uint64_t generation = generation_.load();
      asio::post(io_, [this, generation] {
        if (generation == generation_.load()) CloseSocket();
      });
    }
  }
  return ok;
}

bool Connector::SendAll(const std::uint8_t* data, std::size_t size, std::error_code& error) {
  using Clock = std::chrono::steady_clock;
  // Fixed before the lock is taken, so waiting for the mutex uses up the same time.
  const auto deadline = Clock::now() + SendTimeout();
  // Held for the whole send, so the worker cannot close the descriptor
  // under it.
  std::lock_guard lock(mutex_);
  if (!m_clSocket || !connected_.load() || !m_clSocket->is_open()) {
    error = asio::error::not_connected;
    return false;
  }
  const int fd = m_clSocket->native_handle();
  std::size_t sent = 0;
  while (sent < size) {
    // A peer that is gone gives an error instead of a signal that ends the process, and a full
    // buffer returns at once, which leaves the waiting to poll and the deadline.
    const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      error = std::error_code(errno, std::system_category());
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      error = asio::error::timed_out;
      return false;
    }
    pollfd waiter{fd, POLLOUT, 0};
    // The cast above rounds down, so 12.7 ms left becomes 12; the extra millisecond keeps poll
    // from waking just short of the deadline. A timeout or an interruption goes back to the send.
    const int ready = ::poll(&waiter, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno != EINTR) {
      error = std::error_code(errno, std::system_category());
      return false;
    }
    if (ready > 0 && (waiter.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      error = asio::error::connection_reset;
      return false;
    }
  }
  return true;
}

}  // namespace BaseConnector
