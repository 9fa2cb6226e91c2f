// gridlock-logserver: the developer's end of the remote log. Serves many
// games at once and prints every log line frame it receives.
#define ASIO_STANDALONE
#include <asio.hpp>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tools/log_frame_reader.h"

#include "engine/cli/command_line.h"

namespace {

// Connections held open at once; for one more, the one quiet longest is
// closed with a line. Each holds at most one frame (64 KiB) and a read
// buffer, so the cap bounds the server's memory whatever connects, and
// clients that connect and say nothing cannot shut a game out.
constexpr int kMaxOpenConnections = 256;
// Once a frame has begun it must end within this; a connection between
// frames may stay quiet as long as its game has nothing to say.
constexpr std::chrono::seconds kFrameTimeout{10};
// After a failed accept (out of file descriptors, say), before the next.
constexpr std::chrono::milliseconds kAcceptRetry{100};

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void Note(const std::string& line) { std::cerr << "gridlock-logserver: " << line << "\n" << std::flush; }

class Server;

// One game's connection: reads whatever arrives, prints each whole frame,
// and closes on a frame that does not add up or does not end in time.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(asio::ip::tcp::socket socket, std::string peer, Server& server)
      : socket_(std::move(socket)), timer_(socket_.get_executor()), peer_(std::move(peer)), server_(server) {}
  ~Session();
  void Start();
  // Closes the connection to make room for another.
  void Evict(const std::string& why) { Close(why); }
  const std::string& Peer() const { return peer_; }
  // When the last bytes came (or the connection, before any).
  std::chrono::steady_clock::time_point LastHeard() const { return lastHeard_; }

 private:
  void Read() {
    socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](std::error_code error, std::size_t n) {
      self->Received(error, n);
    });
  }

  void Received(std::error_code error, std::size_t n) {
    if (closed_) return;
    lastHeard_ = std::chrono::steady_clock::now();
    if (error) {
      Close(reader_.InsideFrame() ? peer_ + " closed the connection inside a frame" : peer_ + " closed the connection");
      return;
    }
    const std::uint64_t before = reader_.Frames();
    const bool ok = reader_.Feed(buffer_.data(), n, [](std::uint32_t colour, std::string_view text) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "#%06X", colour & 0xFFFFFFu);
      const std::string line = LocalTime() + " " + hex + " " + LogServer::PrintableLogText(text) + "\n";
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fflush(stdout);
    });
    if (!ok) {
      Close("refused a frame from " + peer_ + ": " + reader_.Fault() + "; closing the connection");
      return;
    }
    // The clock starts with a frame's first byte and is not put back by
    // more bytes of the same frame, so a trickle cannot hold it open.
    if (!reader_.InsideFrame()) {
      timer_.cancel();
      timing_ = false;
    } else if (!timing_ || reader_.Frames() != before) {
      timing_ = true;
      timer_.expires_after(kFrameTimeout);
      timer_.async_wait([self = shared_from_this()](std::error_code waitError) {
        if (!waitError) self->TimedOut();
      });
    }
    Read();
  }

  void TimedOut() {
    if (closed_ || !timing_ || timer_.expiry() > std::chrono::steady_clock::now()) return;
    Close(peer_ + " left a frame unfinished for " + std::to_string(kFrameTimeout.count()) +
          " s; closing the connection");
  }

  void Close(const std::string& why);
  void CloseSocket(const std::string& why) {
    Note(why);
    std::error_code ignored;
    timer_.cancel();
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  std::string peer_;
  Server& server_;
  std::array<std::uint8_t, 4096> buffer_{};
  LogServer::LogFrameReader reader_;
  std::chrono::steady_clock::time_point lastHeard_ = std::chrono::steady_clock::now();
  bool timing_ = false;
  bool closed_ = false;
};

// Accepts while it may: up to `connections` games in all (-1: no end), at
// most kMaxOpenConnections at once. All on one thread, so the printed
// lines never interleave.
class Server {
 public:
  Server(asio::io_context& io, asio::ip::tcp::acceptor& acceptor, int connections)
      : acceptor_(acceptor), retry_(io), left_(connections) {}

  void Accept() {
    if (left_ == 0) {
      std::error_code ignored;
      acceptor_.close(ignored);
      return;
    }
    acceptor_.async_accept([this](std::error_code error, asio::ip::tcp::socket socket) {
      if (error) {
        if (error == asio::error::operation_aborted) return;
        Note("accept failed: " + error.message());
        retry_.expires_after(kAcceptRetry);
        retry_.async_wait([this](std::error_code) { Accept(); });
        return;
      }
      std::error_code ignored;
      const auto remote = socket.remote_endpoint(ignored);
      const std::string peer = remote.address().to_string() + ":" + std::to_string(remote.port());
      if (open_.size() >= static_cast<std::size_t>(kMaxOpenConnections)) MakeRoom(peer);
      if (left_ > 0) --left_;
      Note(peer + " connected");
      std::make_shared<Session>(std::move(socket), peer, *this)->Start();
      Accept();
    });
  }

  void Opened(Session* session) { open_.push_back(session); }
  void Closed(Session* session) { std::erase(open_, session); }

 private:
  // Closes the open connection that has been quiet longest.
  void MakeRoom(const std::string& newcomer) {
    Session* quietest = *std::min_element(open_.begin(), open_.end(), [](const Session* a, const Session* b) {
      return a->LastHeard() < b->LastHeard();
    });
    const auto quiet = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                        quietest->LastHeard());
    quietest->Evict("closed " + quietest->Peer() + ", quiet for " + std::to_string(quiet.count()) +
                    " s, to make room for " + newcomer + " (" + std::to_string(kMaxOpenConnections) +
                    " connections are open)");
  }

  asio::ip::tcp::acceptor& acceptor_;
  asio::steady_timer retry_;
  int left_;
  // The connections not yet closed; a closed one may wait a little longer
  // for its last handler.
  std::vector<Session*> open_;
};

void Session::Start() {
  server_.Opened(this);
  Read();
}

void Session::Close(const std::string& why) {
  if (closed_) return;
  closed_ = true;
  server_.Closed(this);
  CloseSocket(why);
}

Session::~Session() {
  if (!closed_) server_.Closed(this);
}

int Serve(int argc, char** argv) {
  CLI::App app{"gridlock-logserver: prints the log lines a game sends (local time, colour, text)"};
  Engine::CommandLine::AddVersion(app, "gridlock-logserver");
  int port = 0;
  std::string address = "127.0.0.1";
  int connections = -1;
  app.add_option("--port", port, "TCP port to listen on (0: any free port, printed on stderr)")
      ->required()
      ->check(Engine::CommandLine::Range(0, 65535));
  app.add_option("--address", address, "numeric IPv4 address to listen on (0.0.0.0: every interface)")
      ->capture_default_str();
  app.add_option("--connections", connections, "serve this many connections, then exit")
      ->check(Engine::CommandLine::AtLeast(1));
  if (auto status = Engine::CommandLine::Parse(app, argc, argv, "gridlock-logserver")) return *status;

  std::error_code error;
  const asio::ip::address_v4 listenAddress = asio::ip::make_address_v4(address, error);
  if (error) {
    std::cerr << "gridlock-logserver: --address wants a numeric IPv4 address, not \"" << address << "\"\n";
    return Engine::CommandLine::kUsageError;
  }
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io);
  const asio::ip::tcp::endpoint endpoint(listenAddress, static_cast<std::uint16_t>(port));
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    std::cerr << "gridlock-logserver: cannot listen on " << address << ":" << port << ": " << error.message()
              << "\n";
    return 1;
  }
  std::cerr << "gridlock-logserver: listening on " << address << ":" << acceptor.local_endpoint().port() << "\n";
  Server server(io, acceptor, connections);
  server.Accept();
  io.run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // A limit on the process's memory ends it in one line, not an abort.
  try {
    return Serve(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "gridlock-logserver: out of memory\n";
    return 1;
  }
}
