// engine_fixture.h: a fresh World per test, with a temporary data dir and fixed time steps.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace testsupport {

// Gives each test its own world on an empty temporary directory. SetUp configures the application
// and resource roots before it builds the world, then seeds the random generator and opens the
// preferences. Time moves only through Step and Advance, in fixed steps. A derived fixture must
// set platform_ before this SetUp runs, because the configuration copies it.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes running side by side out of each other's files.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("deskpick-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    engine::Application::Config cfg;
    cfg.platform = platform_;
    cfg.dataDir = dataDir_.string();
    cfg.assetsDir = AssetsDir();
    engine::Application::Configure(cfg);
    engine::Resources::SetRoot(cfg.assetsDir);
    engine::Resources::SetFrameworkRoot(DESKPICK_FRAMEWORK_RESOURCES);
    world_ = std::make_unique<engine::World>();
    engine::Random::InitState(1234);
    engine::PlayerPrefs::Open(dataDir_.string());
  }
  void TearDown() override {
    // The world goes while the preferences are still open, and the directory only after they are
    // closed.
    world_.reset();
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dataDir_);
  }
  // Runs n frames of dt seconds (unscaled).
  void Step(int n = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world_->Frame(dt);
  }
  // Runs frames until `seconds` of unscaled time have passed.
  void Advance(double seconds, double dt = 1.0 / 60.0) {
    // The small tolerance keeps rounding from adding a frame: half a second at 1/60 is meant to be
    // 30 frames.
    double end = world_->unscaledTime + seconds - 1e-9;
    while (world_->unscaledTime < end) world_->Frame(dt);
  }
  static std::string AssetsDir() {
    if (const char* e = std::getenv("DESKPICK_ASSETS")) return e;
    return DESKPICK_SOURCE_ASSETS;
  }
  engine::World& world() { return *world_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  engine::RuntimePlatform platform_ = engine::RuntimePlatform::Editor;
  std::unique_ptr<engine::World> world_;
  std::filesystem::path dataDir_;
};

}  // namespace testsupport
