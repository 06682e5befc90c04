// core_fixture.h: a fresh world with the framework's global state reset and the log captured.
#pragma once

#include <string>
#include <vector>

#include "engine/log.h"
#include "framework/core/corvane_system.h"
#include "framework/core/game_event_mgr.h"
#include "services/android/java_bridge.h"
#include "tests/support/engine_fixture.h"

namespace coretest {

// The fixture subscribes to the engine's log events and stores each message as a LogLine, so tests
// can count messages by type and exact text. AndroidCoreTest adds only the platform choice.
struct LogLine {
  engine::LogType type;
  std::string text;
};

class CoreTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Subscribing after the base set-up keeps its messages out of logs_. The callback captures
    // this, so it must be removed before the fixture dies.
    logId_ = engine::LogEvents::Subscribe(
        [this](const std::string& text, const std::string&, engine::LogType type) {
          logs_.push_back({type, text});
        });
  }
  void TearDown() override {
    // The world is torn down while the capture is still active.
    EngineTest::TearDown();
    engine::LogEvents::Unsubscribe(logId_);
  }

  int Count(engine::LogType type, const std::string& text) const {
    int n = 0;
    for (const auto& l : logs_)
      if (l.type == type && l.text == text) ++n;
    return n;
  }
  int Warnings(const std::string& text) const { return Count(engine::LogType::Warning, text); }
  int Infos(const std::string& text) const { return Count(engine::LogType::Log, text); }
  int CountType(engine::LogType type) const {
    int n = 0;
    for (const auto& l : logs_) n += l.type == type;
    return n;
  }

  std::vector<LogLine> logs_;
  std::uint64_t logId_ = 0;
};

class AndroidCoreTest : public CoreTest {
 protected:
  // Set in the constructor because googletest runs it before SetUp.
  AndroidCoreTest() { platform_ = engine::RuntimePlatform::Android; }
};

}  // namespace coretest
