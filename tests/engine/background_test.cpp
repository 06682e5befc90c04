// background_test.cpp: the app held still between the platform's pause on and pause off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/automation.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/object.h"
#include "engine/world.h"
#include "tests/support/engine_fixture.h"

namespace {

// Holds a headless world in the background and checks that game time, updates and the audio mixer
// stop and then resume. Scripts go through Run, whose runner asks RunFrame for each frame, and
// RunFrame steps the world only when HoldInBackground returns false. Other tests queue input
// events by hand and call HoldInBackground directly. Watcher writes the pause and focus hooks to
// g_log, which SetUp clears for each test.
std::vector<std::string> g_log;

class Watcher : public engine::Component {
  ENGINE_COMPONENT(Watcher)
 public:
  void Update() override { ++updates; }
  void OnApplicationPause(bool p) override { g_log.push_back(p ? "pause" : "unpause"); }
  void OnApplicationFocus(bool f) override { g_log.push_back(f ? "focus" : "blur"); }
  int updates = 0;
};

class Background : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_log.clear();
    // The backend is built on the world's mixer, so the base SetUp has to run first.
    backend_ = engine::CreateHeadlessBackend({}, world().mixer());
    world().SetBackend(backend_.get());
  }
  void TearDown() override {
    // The world was given a bare pointer, so it is detached before the backend is freed.
    world().SetBackend(nullptr);
    backend_.reset();
    EngineTest::TearDown();
  }
  // The runner's frame: nothing runs while the app is in the background.
  double RunFrame() {
    // Returning 0.0 reports that no game time passed.
    if (world().HoldInBackground()) return 0.0;
    world().Frame(1.0 / 60.0);
    return 1.0 / 60.0;
  }
  int Run(const std::vector<std::string>& lines) {
    engine::ScriptRunner r(world(), *backend_, [this] { return RunFrame(); });
    int status = r.RunLines(lines, "t");
    EXPECT_EQ(r.error(), "");
    return status;
  }
  std::unique_ptr<engine::Backend> backend_;
};

TEST_F(Background, ScriptPauseFreezesGameTimeAndUpdatesUntilPauseOff) {
  auto* w = engine::CreateObject("w")->AddComponent<Watcher>();
  ASSERT_EQ(Run({"wait 1", "pause on", "focus off", "wait 3", "frames 10", "focus on"}), 0);
  const double frozen = world().time;
  const int updates = w->updates;
  // Only "wait 1" counts: "wait 3" and "frames 10" finish while the world's clock stays at 1.0.
  EXPECT_NEAR(frozen, 1.0, 1e-6);
  EXPECT_TRUE(world().inBackground());
  EXPECT_TRUE(world().mixer().paused());
  // Focus hooks are still delivered during the hold, though Update is not.
  EXPECT_EQ(g_log, (std::vector<std::string>{"pause", "blur", "focus"}));

  ASSERT_EQ(Run({"pause off", "wait 0.5"}), 0);
  EXPECT_FALSE(world().mixer().paused());
  EXPECT_EQ(g_log.back(), "unpause");
  // pause off arrives with a frame, as in the window; then the half second
  EXPECT_NEAR(world().time - frozen, 0.5 + 1.0 / 60.0, 1e-6);
  EXPECT_GT(w->updates, updates);
}

TEST_F(Background, TapsWhileAwayAreDroppedAndQuitStillArrives) {
  world().pendingInput().push_back({engine::InputEvent::Type::Pause, 0, 0, 0, true});
  world().pendingInput().push_back({engine::InputEvent::Type::PointerDown, 5, 5});
  EXPECT_TRUE(world().HoldInBackground());
  EXPECT_TRUE(world().pendingInput().empty());
  engine::InputEvent quit;
  quit.type = engine::InputEvent::Type::Quit;
  world().pendingInput().push_back(quit);
  EXPECT_TRUE(world().HoldInBackground());
  // The quit takes effect inside HoldInBackground, without a frame.
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(Background, AwayAndBackInOneBatchRunsTheFrame) {
  world().pendingInput().push_back({engine::InputEvent::Type::Pause, 0, 0, 0, true});
  world().pendingInput().push_back({engine::InputEvent::Type::Pause, 0, 0, 0, false});
  EXPECT_FALSE(world().HoldInBackground());
  EXPECT_EQ(world().pendingInput().size(), 2u);  // the frame delivers both
  EXPECT_FALSE(world().mixer().paused());
}

}  // namespace
