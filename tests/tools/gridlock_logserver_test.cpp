// The log server as a developer runs it: every frame one printed line, a
// frame whose lengths disagree refused with one line, the next connection
// served.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <iostream>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "remotelog/connector.h"
#include "tests/remotelog/loopback_server.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The server's peak resident memory after ten thousand connections, in the
// sanitizer build (its shadow memory is most of it; 18 MB measured, 14 MB
// idle); the cap of 256 open connections, each holding at most one frame
// of at most 64 KiB and a 4 KiB buffer, keeps it there.
constexpr long kPeakBoundKiB = 40 * 1024;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A client socket connected to the server (retrying while it starts), or -1.
int Connect(int port) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < giveUp) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return s;
    ::close(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// Connects, sends and ends its side, then reads until the server closes
// the connection: by then the server has read all of it, however long
// that took.
bool SendTo(int port, const std::vector<std::uint8_t>& bytes) {
  const int s = Connect(port);
  if (s < 0) return false;
  const bool ok = ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  ::shutdown(s, SHUT_WR);
  // A server that never closes fails the test instead of hanging it.
  timeval limit{30, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char buffer[256];
  ssize_t n = 0;
  while ((n = ::recv(s, buffer, sizeof buffer, 0)) > 0) {
  }
  // 0: closed; a reset also ends it (a refused frame leaves unread bytes).
  const bool closed = n == 0 || errno == ECONNRESET;
  ::close(s);
  return ok && closed;
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

TEST(GridlockLogserver, PrintsEachFrameAndRefusesOneWhoseLengthsDisagree) {
  const fs::path folder = fs::temp_directory_path() / ("gridlock_logserver_test_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const int port = TestSupport::LoopbackServer::RefusingPort();
  const std::string command = std::string(GRIDLOCK_LOGSERVER_TOOL) + " --port " + std::to_string(port) +
                              " --connections 3 > " + (folder / "out.txt").string() + " 2> " +
                              (folder / "err.txt").string();
  std::thread server([&] { EXPECT_EQ(std::system(command.c_str()), 0); });

  using BaseConnector::Connector;
  std::vector<std::uint8_t> first;
  Append(first, Connector::BuildFrame("abc", 0xFFFFFF));
  Append(first, Connector::BuildFrame("caf\xC3\xA9", 0xFFFF00));
  Append(first, Connector::BuildFrame("Board.Move\nGame.Update", 0xFFFFFF));
  Append(first, Connector::BuildFrame("", 0x00FF00));
  EXPECT_TRUE(SendTo(port, first));
  // Length field 30 for a text of 3 bytes.
  std::vector<std::uint8_t> bad = Connector::BuildFrame("xyz", 0xFFFFFF);
  bad[0] = 30;
  Append(bad, Connector::BuildFrame("never printed", 0xFFFFFF));
  EXPECT_TRUE(SendTo(port, bad));
  EXPECT_TRUE(SendTo(port, Connector::BuildFrame("after", 0x123456)));
  server.join();

  const std::vector<std::string> out = Lines(ReadFile(folder / "out.txt"));
  const std::vector<std::string> texts = {"#FFFFFF abc", "#FFFF00 caf\xC3\xA9", "#FFFFFF Board.Move\\nGame.Update",
                                          "#00FF00 ", "#123456 after"};
  ASSERT_EQ(out.size(), texts.size()) << ReadFile(folder / "out.txt");
  const std::regex stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(out[i]);
    EXPECT_TRUE(std::regex_search(out[i], stamp));
    EXPECT_EQ(out[i].substr(20), texts[i]);
  }
  const std::string err = ReadFile(folder / "err.txt");
  int refusals = 0;
  for (const std::string& line : Lines(err)) {
    if (line.find("refused a frame") != std::string::npos) {
      ++refusals;
      EXPECT_NE(line.find("its length is 30 but its text length 3 needs 18 + 3"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(refusals, 1) << err;
  fs::remove_all(folder);
}

// The server as a child of its own, its output in files, so that the test
// can read its memory from /proc while it runs.
class ServerProcess {
 public:
  ServerProcess(const fs::path& folder, int port) : out_(folder / "out.txt"), err_(folder / "err.txt") {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      const std::string portText = std::to_string(port);
      // Freed memory held back by the sanitizer to catch late uses would
      // count as the server's own; without it the figure is the server's.
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "quarantine_size_mb=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      ::execl(GRIDLOCK_LOGSERVER_TOOL, GRIDLOCK_LOGSERVER_TOOL, "--port", portText.c_str(), nullptr);
      ::_exit(127);
    }
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The peak of its resident memory so far, in KiB (0 when unknown).
  long PeakKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
  }
  std::string Out() const { return ReadFile(out_); }
  std::string Err() const { return ReadFile(err_); }
  // Waits, up to a bound that only a broken server reaches, until stderr
  // holds `count` lines that contain `what`.
  bool WaitForLines(const std::string& what, int count) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (CountLines(Err(), what) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  static int CountLines(const std::string& text, const std::string& what) {
    int n = 0;
    for (const std::string& line : Lines(text)) n += line.find(what) != std::string::npos;
    return n;
  }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
};

// Reads until the server closes; false when it has not within the bound.
bool ClosedByServer(int s) {
  timeval bound{.tv_sec = 60, .tv_usec = 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  char byte;
  for (;;) {
    const ssize_t n = ::recv(s, &byte, 1, 0);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == ECONNRESET;
  }
}

// A hundred peers that sent 9 of a 24-byte frame's bytes and then nothing
// are held while a real game connects and has its lines printed; each of
// them is closed, with one line, once its frame is 10 s overdue.
TEST(GridlockLogserver, ServesAGameWhileAHundredHalfSentConnectionsAreHeld) {
  TestSupport::TempDir folder("logserver_stuck");
  const int port = TestSupport::LoopbackServer::RefusingPort();
  ServerProcess server(folder.Path(), port);
  const std::vector<std::uint8_t> frame = BaseConnector::Connector::BuildFrame("abcdef", 0xFFFFFF);
  ASSERT_EQ(frame.size(), 24u);
  std::vector<int> stuck;
  for (int i = 0; i < 100; ++i) {
    const int s = Connect(port);
    ASSERT_GE(s, 0);
    ASSERT_EQ(::send(s, frame.data(), 9, MSG_NOSIGNAL), 9);
    stuck.push_back(s);
  }
  ASSERT_TRUE(server.WaitForLines(" connected", 100)) << server.Err();

  std::ofstream(folder / "play.script") << "frames 5\nquit\n";
  const auto game = TestSupport::RunCommand(
      "LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" " + std::string(GRIDLOCK_BINARY) +
          " --headless --size 360x640 --log-level off --data-dir " + TestSupport::Quoted((folder / "data").string()) +
          " --remote-log 127.0.0.1:" + std::to_string(port) + " --script " +
          TestSupport::Quoted((folder / "play.script").string()),
      folder.Path());
  ASSERT_EQ(game.status, 0) << game.err;
  ASSERT_TRUE(server.WaitForLines(" connected", 101)) << server.Err();
  ASSERT_TRUE(server.WaitForLines("127.0.0.1:", 102)) << "the game's connection ends: " << server.Err();
  // The game's own lines, as it logged them.
  EXPECT_NE(server.Out().find(" #FFFFFF CSoundManager: PlaySound() -> mainBGM\n"), std::string::npos) << server.Out();
  for (int s : stuck) {
    EXPECT_TRUE(ClosedByServer(s));
    ::close(s);
  }
  EXPECT_EQ(ServerProcess::CountLines(server.Err(), " left a frame unfinished for 10 s; closing the connection"), 100)
      << server.Err();
}

// The port a client socket was given, to find it in the server's lines.
int LocalPort(int s) {
  sockaddr_in addr{};
  socklen_t size = sizeof addr;
  if (::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &size) != 0) return -1;
  return ntohs(addr.sin_port);
}

// Whether the server has closed `s`, looking without waiting.
bool ClosedNow(int s) {
  char byte;
  const ssize_t n = ::recv(s, &byte, 1, MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// The cap's worth of clients that sent one whole frame each and then stay
// quiet: a game that connects next is still served, the connection quiet
// longest (the first) making room with a line; the others stay open.
TEST(GridlockLogserver, AFullServerClosesTheQuietestConnectionForANewGame) {
  constexpr int kCap = 256;
  TestSupport::TempDir folder("logserver_full");
  const int port = TestSupport::LoopbackServer::RefusingPort();
  ServerProcess server(folder.Path(), port);
  const std::vector<std::uint8_t> frame = BaseConnector::Connector::BuildFrame("hello", 0xFFFFFF);
  std::vector<int> quiet;
  auto connectAndSay = [&] {
    const int s = Connect(port);
    ASSERT_GE(s, 0);
    ASSERT_EQ(::send(s, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    quiet.push_back(s);
  };
  // The first one's frame is printed before any other connects, so it is
  // the one heard from longest ago.
  connectAndSay();
  const auto printed = [&](int lines) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ServerProcess::CountLines(server.Out(), " hello") < lines) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  };
  ASSERT_TRUE(printed(1));
  while (quiet.size() < kCap) connectAndSay();
  ASSERT_TRUE(printed(kCap)) << server.Err();

  std::ofstream(folder / "play.script") << "frames 5\nquit\n";
  const auto game = TestSupport::RunCommand(
      "LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" " + std::string(GRIDLOCK_BINARY) +
          " --headless --size 360x640 --log-level off --data-dir " + TestSupport::Quoted((folder / "data").string()) +
          " --remote-log 127.0.0.1:" + std::to_string(port) + " --script " +
          TestSupport::Quoted((folder / "play.script").string()),
      folder.Path());
  ASSERT_EQ(game.status, 0) << game.err;
  ASSERT_TRUE(server.WaitForLines("127.0.0.1:", kCap + 3)) << "the game's connection ends: " << server.Err();
  EXPECT_NE(server.Out().find(" #FFFFFF CSoundManager: PlaySound() -> mainBGM\n"), std::string::npos) << server.Out();
  const std::string room = "closed 127.0.0.1:" + std::to_string(LocalPort(quiet.front())) + ", quiet for ";
  EXPECT_EQ(ServerProcess::CountLines(server.Err(), room), 1) << server.Err();
  EXPECT_EQ(ServerProcess::CountLines(server.Err(), "256 connections are open)"), 1) << server.Err();
  EXPECT_TRUE(ClosedByServer(quiet.front()));
  for (std::size_t i = 1; i < quiet.size(); ++i) EXPECT_FALSE(ClosedNow(quiet[i])) << i;
  for (int s : quiet) ::close(s);
}

// Ten thousand connections, each sending half a frame, at most 400 held by
// the test at a time: beyond the cap each one closes the quietest with a
// line, and the server's memory stays under the figure whatever arrives.
TEST(GridlockLogserver, TenThousandConnectionsKeepItsMemoryBounded) {
  TestSupport::TempDir folder("logserver_flood");
  const int port = TestSupport::LoopbackServer::RefusingPort();
  ServerProcess server(folder.Path(), port);
  const std::vector<std::uint8_t> frame = BaseConnector::Connector::BuildFrame("abcdef", 0xFFFFFF);
  std::deque<int> held;
  int connected = 0;
  for (int i = 0; i < 10000; ++i) {
    const int s = Connect(port);
    ASSERT_GE(s, 0) << i;
    ++connected;
    ::send(s, frame.data(), 9, MSG_NOSIGNAL);
    held.push_back(s);
    if (held.size() > 400) {
      ::close(held.front());
      held.pop_front();
    }
  }
  // Every one of them accepted and served.
  const auto answered = [&] {
    const std::string err = server.Err();
    return ServerProcess::CountLines(err, " connected");
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (answered() < connected && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(answered(), connected);
  EXPECT_GT(ServerProcess::CountLines(server.Err(), "256 connections are open"), 0) << "the cap was reached";
  const long peak = server.PeakKiB();
  ASSERT_GT(peak, 0);
  std::cout << "gridlock-logserver peak resident memory: " << peak << " KiB\n";
  EXPECT_LT(peak, kPeakBoundKiB);
  for (int s : held) ::close(s);
}

}  // namespace
