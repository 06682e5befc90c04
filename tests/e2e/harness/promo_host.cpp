// promo_host.cpp: binds the promotion routes to any free loopback port and tallies answers.
#include "tests/e2e/harness/promo_host.h"

#include <chrono>

namespace e2e {

PromoHost::PromoHost(std::filesystem::path root) : root_(root), service_(std::move(root)) {}

PromoHost::~PromoHost() {
  Stop();
}

bool PromoHost::Start(std::string* error) {
  server_.set_tcp_nodelay(true);
  if (!service_.Install(server_)) {
    *error = "no images/ folder under " + root_.string();
    return false;
  }
  server_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (res.status != 200) {
      counts_.failures.push_back(std::to_string(res.status) + " " + req.target);
    } else if (req.path == "/ads/") {
      if (req.has_param("v")) {
        ++counts_.panel;
        counts_.lastPanelTarget = req.target;
      } else {
        ++counts_.feed;
      }
    } else if (req.path.rfind("/images/", 0) == 0) {
      ++counts_.images;
    }
  });
  const int port = server_.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    *error = "cannot listen on a loopback port";
    return false;
  }
  base_ = "http://127.0.0.1:" + std::to_string(port);
  // The socket already listens: launches can connect before the accept loop runs.
  listener_ = std::thread([this] {
    server_.listen_after_bind();
    listenerDone_ = true;
  });
  return true;
}

void PromoHost::Stop() {
  if (!listener_.joinable()) return;
  // stop() is lost if it comes before the accept loop has started.
  while (!listenerDone_ && !server_.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_.stop();
  listener_.join();
}

PromoHost::Counts PromoHost::counts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return counts_;
}

}  // namespace e2e
