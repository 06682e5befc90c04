// loopback_sockets.h: loopback ports that refuse connections or never complete them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace httptest {

inline int BindLoopback(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket() failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind() on loopback failed");
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

// A port nothing listens on: connecting is refused at once.
inline int UnusedPort() {
  int port = 0;
  ::close(BindLoopback(&port));
  return port;
}

// Listens but never accepts, with its backlog filled: further SYNs are dropped, so a client
// connecting to port() waits until its connect timeout.
class FullBacklogListener {
 public:
  FullBacklogListener() {
    listener_ = BindLoopback(&port_);
    if (::listen(listener_, 0) != 0) throw std::runtime_error("listen() failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    // Connect until one connect stays pending: from then on the queue is full.
    for (int i = 0; i < 16; ++i) {
      int c = ::socket(AF_INET, SOCK_STREAM, 0);
      ::fcntl(c, F_SETFL, O_NONBLOCK);
      fillers_.push_back(c);
      if (::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) continue;
      if (errno != EINPROGRESS) throw std::runtime_error("filler connect failed");
      pollfd p{c, POLLOUT, 0};
      if (::poll(&p, 1, 200) == 0) return;
    }
    throw std::runtime_error("could not fill the listen backlog");
  }
  ~FullBacklogListener() {
    for (int c : fillers_) ::close(c);
    ::close(listener_);
  }
  FullBacklogListener(const FullBacklogListener&) = delete;
  FullBacklogListener& operator=(const FullBacklogListener&) = delete;

  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace httptest
