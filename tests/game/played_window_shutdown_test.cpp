// played_window_shutdown_test.cpp: a windowed run with a sound device (SDL's dummy drivers)
// playing the game's music, torn down by the runner; under ASan a mixer freed before the device
// closes is a use after free in the audio thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "engine/runner/app_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayedWindowShutdown, TheRunnerClosesTheDeviceBeforeTheMixerGoes) {
  const fs::path dir = fs::temp_directory_path() / ("deskpick-window-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "run.txt";
  std::ofstream(script) << "wait 3\nquit\n";  // the title music is playing by then
  std::vector<std::string> args = {
      "deskpick",
      "--offline",
      "--seed",
      "7",
      "--data-dir",
      (dir / "data").string(),
      "--assets",
      std::getenv("DESKPICK_ASSETS") ? std::getenv("DESKPICK_ASSETS") : DESKPICK_SOURCE_ASSETS,
      "--script",
      script.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  int status = -1;
  auto session = engine::AppInit(int(argv.size()), argv.data(), app::Definition(), &status);
  ASSERT_TRUE(session) << "status " << status;
  status = engine::AppRunScript(*session);
  EXPECT_EQ(engine::AppQuit(std::move(session), status), 0);
  fs::remove_all(dir);
}

}  // namespace
