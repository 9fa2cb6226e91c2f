// Test helper: a TCP server on 127.0.0.1 (a free port) that accepts one
// client and reads, closes, sends junk or stops reading, as told; or holds
// new connections pending until released.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace TestSupport {

// HoldConnects: the accept queue is kept full by a connection of the
// server's own, so the kernel drops a client's handshake and the client
// stays connecting until Release() (then the retried handshake succeeds,
// about a second later, and the server reads).
enum class ServerMode { Read, CloseAtOnce, SendJunk, StopReading, HoldConnects };

class LoopbackServer {
 public:
  explicit LoopbackServer(ServerMode mode = ServerMode::Read) : mode_(mode) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (mode_ == ServerMode::StopReading) {
      // A small window fills soon, so the client's send stalls.
      int size = 4096;
      ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, mode_ == ServerMode::HoldConnects ? 0 : 4);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (mode_ == ServerMode::HoldConnects) {
      filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
      ::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    if (client_ >= 0) ::close(client_);
    if (filler_ >= 0) ::close(filler_);
    ::close(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  void Release() { released_ = true; }
  bool Accepted() const { return accepted_; }

  // Waits until at least `count` bytes arrived (or the time is up) and
  // returns what arrived. The default time is only reached when something
  // is wrong, so it is long enough for a machine busy with other builds.
  std::vector<std::uint8_t> WaitForBytes(std::size_t count,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return bytes_.size() >= count; });
    return bytes_;
  }
  std::vector<std::uint8_t> Bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

  // A port on which nothing listens: bound, then closed again.
  static int RefusingPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
  }

 private:
  void Run() {
    if (mode_ == ServerMode::HoldConnects) {
      while (!stop_ && !released_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const int own = ::accept(listener_, nullptr, nullptr);
      if (own >= 0) ::close(own);
      ::close(filler_);
      filler_ = -1;
    }
    while (!stop_ && client_ < 0) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) client_ = ::accept(listener_, nullptr, nullptr);
    }
    if (client_ < 0) return;
    accepted_ = true;
    if (mode_ == ServerMode::CloseAtOnce) {
      ::close(client_);
      client_ = -1;
      return;
    }
    if (mode_ == ServerMode::SendJunk) {
      const char junk[] = "\x01\x02junk\xff\xfe not a frame\n";
      for (int i = 0; i < 100; ++i) ::send(client_, junk, sizeof junk, MSG_NOSIGNAL);
    }
    while (!stop_) {
      if (mode_ == ServerMode::StopReading) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      pollfd p{client_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      std::uint8_t buffer[65536];
      const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      std::lock_guard lock(mutex_);
      bytes_.insert(bytes_.end(), buffer, buffer + n);
      changed_.notify_all();
    }
  }

  ServerMode mode_;
  int listener_ = -1;
  int client_ = -1;
  int filler_ = -1;
  std::atomic<bool> released_{false};
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> accepted_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint8_t> bytes_;
  std::thread thread_;
};

// Waits (polling) until `done` holds or the time is up; as above, the
// default time is a bound for a fault, not a pace.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The frames of a byte stream: (colour, text) each.
struct Frame {
  std::uint32_t colour;
  std::string text;
  friend bool operator==(const Frame&, const Frame&) = default;
};
inline std::vector<Frame> ParseFrames(const std::vector<std::uint8_t>& bytes) {
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  };
  std::vector<Frame> frames;
  std::size_t at = 0;
  while (at + 18 <= bytes.size()) {
    const std::uint32_t n = u32(at + 14);
    if (at + 18 + n > bytes.size()) break;
    frames.push_back({u32(at + 10), std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 18),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(at + 18 + n))});
    at += 18 + n;
  }
  return frames;
}

}  // namespace TestSupport
