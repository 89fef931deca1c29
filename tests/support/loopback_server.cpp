/*
 * Serves HTTP to tests from a background thread. Handlers are registered first, then Start binds
 * on the calling thread and gives the accept loop to the worker. Stop wakes the hung handlers
 * before it stops the server and joins. mutex_ guards the stopping flag those handlers wait on.
 */
#include "tests/support/loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

LoopbackServer::LoopbackServer() {
  // Short keep-alive and read limits so Stop() never waits on an idle client connection.
  server_.set_keep_alive_timeout(1);
  server_.set_read_timeout(1, 0);
  server_.set_write_timeout(1, 0);
}

LoopbackServer::~LoopbackServer() { Stop(); }

LoopbackServer& LoopbackServer::Get(const std::string& pattern, httplib::Server::Handler handler) {
  server_.Get(pattern, std::move(handler));
  return *this;
}

LoopbackServer& LoopbackServer::Post(const std::string& pattern, httplib::Server::Handler handler) {
  server_.Post(pattern, std::move(handler));
  return *this;
}

LoopbackServer& LoopbackServer::Hang(const std::string& pattern, std::chrono::milliseconds maxHang) {
  auto handler = [this, maxHang](const httplib::Request&, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    // The predicate covers a stop that was signalled before the wait began, as well as spurious
    // wake-ups. Stop or timeout, the request ends with 503.
    stopped_.wait_for(lock, maxHang, [this] { return stopping_; });
    response.status = 503;
  };
  server_.Get(pattern, handler);
  server_.Post(pattern, handler);
  return *this;
}

bool LoopbackServer::Start() {
  if (thread_.joinable()) return true;
  // Bound here and not on the worker, so Port and Url are valid once Start returns true.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // listen_after_bind sets is_running before it accepts; the socket already queues connections,
  // so this wait only keeps Stop() from racing the start.
  for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void LoopbackServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so a handler between its check and its wait cannot miss the
    // notification.
    stopping_ = true;
  }
  stopped_.notify_all();
  // Makes Stop harmless when the server never started or was already stopped, as when the
  // destructor follows an explicit call.
  if (thread_.joinable()) {
    server_.stop();
    thread_.join();
  }
}

std::string LoopbackServer::Url(std::string_view path) const {
  // The path is appended as given, so it needs its own leading slash.
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int UnusedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system to pick a free port, which getsockname then reads back.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = 1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

}  // namespace TestSupport
