// The log server as a developer runs it: every frame one printed line, a
// frame whose lengths disagree refused with one line, the next connection
// served.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

namespace {

namespace fs = std::filesystem;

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

// Connects (retrying while the server starts), sends and ends its side,
// then reads until the server closes the connection: by then the server
// has read all of it, however long that took.
bool SendTo(int port, const std::vector<std::uint8_t>& bytes) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < giveUp) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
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
    ::close(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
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

}  // namespace
