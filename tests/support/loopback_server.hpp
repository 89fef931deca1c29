#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace TestSupport {

// A real HTTP server on 127.0.0.1 with a free port, for integration tests of the HTTP layer.
// Register handlers, then Start(); the destructor stops the server and joins its thread.
class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Register before Start(); the server object is exposed for anything not wrapped here.
  httplib::Server& Server() { return server_; }
  LoopbackServer& Get(const std::string& pattern, httplib::Server::Handler handler);
  LoopbackServer& Post(const std::string& pattern, httplib::Server::Handler handler);
  // A handler that never answers: it blocks until the server stops (at most maxHang).
  LoopbackServer& Hang(const std::string& pattern, std::chrono::milliseconds maxHang = std::chrono::seconds(5));

  // Binds a free port and starts serving; false when binding failed.
  bool Start();
  void Stop();

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string Url(std::string_view path = "/") const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
};

// A port on 127.0.0.1 that nothing listens on (bound briefly, then released).
int UnusedLoopbackPort();

}  // namespace TestSupport
