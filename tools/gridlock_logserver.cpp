// gridlock-logserver: the developer's end of the remote log. Accepts one
// game at a time and prints every log line frame it receives.
#define ASIO_STANDALONE
#include <asio.hpp>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "engine/cli/command_line.h"

namespace {

constexpr std::uint32_t kLogMessageId = 131333;
constexpr std::size_t kHeader = 18;  // length, id, id, colour, text length

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// One line per frame: a stack trace's line breaks are written as \n.
std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (u < 0x20 && c != '\t') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Reads frames until the game goes away or sends one that does not add
// up; the reason is one line on stderr.
void Serve(asio::ip::tcp::socket& socket, const std::string& peer) {
  std::vector<std::uint8_t> head(kHeader);
  std::vector<std::uint8_t> text;
  for (;;) {
    std::error_code error;
    asio::read(socket, asio::buffer(head), error);
    if (error) {
      std::cerr << "gridlock-logserver: " << peer << " closed the connection\n";
      return;
    }
    const std::uint32_t length = static_cast<std::uint32_t>(head[0]) | static_cast<std::uint32_t>(head[1]) << 8;
    const std::uint32_t id1 = U32(&head[2]), id2 = U32(&head[6]);
    const std::uint32_t colour = U32(&head[10]);
    const std::int32_t textLength = static_cast<std::int32_t>(U32(&head[14]));
    if (id1 != kLogMessageId || id2 != kLogMessageId) {
      std::cerr << "gridlock-logserver: refused a frame from " << peer << ": message ids " << id1 << " and "
                << id2 << " are not " << kLogMessageId << "; closing the connection\n";
      return;
    }
    if (textLength < 0 || length != kHeader + static_cast<std::uint32_t>(textLength)) {
      std::cerr << "gridlock-logserver: refused a frame from " << peer << ": its length is " << length
                << " but its text length " << textLength << " needs " << kHeader << " + " << textLength
                << "; closing the connection\n";
      return;
    }
    text.resize(static_cast<std::size_t>(textLength));
    asio::read(socket, asio::buffer(text), error);
    if (error) {
      std::cerr << "gridlock-logserver: " << peer << " closed the connection inside a frame\n";
      return;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%06X", colour & 0xFFFFFFu);
    const std::string line = LocalTime() + " " + hex + " " +
                             OneLine(std::string(text.begin(), text.end())) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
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
  for (int served = 0; connections < 0 || served < connections; ++served) {
    asio::ip::tcp::socket socket(io);
    acceptor.accept(socket, error);
    if (error) {
      std::cerr << "gridlock-logserver: accept failed: " << error.message() << "\n";
      continue;
    }
    std::error_code ignored;
    const auto remote = socket.remote_endpoint(ignored);
    const std::string peer = remote.address().to_string() + ":" + std::to_string(remote.port());
    std::cerr << "gridlock-logserver: " << peer << " connected\n";
    Serve(socket, peer);
  }
  return 0;
}
