// ads_sdk_fixture.h: a fresh world plus fresh ad SDK stand-ins with fixed load delays.
#pragma once

#include <string>
#include <vector>

#include "engine/log.h"
#include "services/ads_sdk/host_bridge.h"
#include "services/ads_sdk/mobile_ads.h"
#include "tests/support/engine_fixture.h"

namespace adstest {

// Gives ad tests repeatable loads and a record of what was logged. SetUp builds the base world
// first, then sets the failure rate to zero and both ends of the delay range to one second, and
// only then subscribes to the log. TearDown unsubscribes before the world goes, because the
// handler writes into this object's logs, which the search helpers read.
class AdsSdkTest : public testsupport::EngineTest {
 protected:
  static constexpr double kLoadSeconds = 1.0;

  void SetUp() override {
    EngineTest::SetUp();
    services::ads_sdk::AdsTestControl::SetFailureRate(0);
    services::ads_sdk::AdsTestControl::SetLoadDelay(kLoadSeconds, kLoadSeconds);
    logId_ = engine::LogEvents::Subscribe(
        [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
  }
  void TearDown() override {
    engine::LogEvents::Unsubscribe(logId_);
    EngineTest::TearDown();
  }

  // Also null while no overlay layer exists, so tests can use it to check that nothing is on
  // screen.
  engine::GameObject* Overlay(const std::string& child) {
    auto* layer = world().FindByName("AdsSdkOverlay");
    return layer ? layer->Find(child) : nullptr;
  }
  // Compares whole lines; a line that merely contains the text does not count.
  int CountLogs(const std::string& line) const {
    int n = 0;
    for (auto& l : logs) n += l == line;
    return n;
  }
  // Searching backwards from position 0 can match only at the start of a line.
  bool HasLogStartingWith(const std::string& prefix) const {
    for (auto& l : logs)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::vector<std::string> logs;

 private:
  std::uint64_t logId_ = 0;
};

}  // namespace adstest
