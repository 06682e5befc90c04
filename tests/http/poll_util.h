// poll_util.h: frame-style polling of an HTTP client and capture of the engine log.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "services/http/http_client.h"

namespace httptest {

// Polls as a frame loop would until done() holds; bounded by iterations, not by the clock.
template <class Pred>
bool PollUntil(services::http::Client& client, Pred done, int iterations = 20000) {
  for (int i = 0; i < iterations; ++i) {
    client.Poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Records every log line while alive.
class LogCapture {
 public:
  struct Line {
    engine::LogType type;
    std::string text;
  };
  LogCapture()
      : id_(engine::LogEvents::Subscribe(
            [this](const std::string& text, const std::string&, engine::LogType type) {
              lines.push_back({type, text});
            })) {}
  ~LogCapture() { engine::LogEvents::Unsubscribe(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  int Count(engine::LogType type, const std::string& text) const {
    int n = 0;
    for (const Line& l : lines) n += l.type == type && l.text == text;
    return n;
  }

  std::vector<Line> lines;

 private:
  std::uint64_t id_;
};

}  // namespace httptest
