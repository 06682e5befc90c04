// main.cpp: corvane_counter, the smallest app on the installed Corvane package.
#include <string>
#include <vector>

#include "counter/counter_scene.h"
#include "engine/runner/app_runner.h"
#include "framework/core/framework_start.h"
#include "framework/persistence/xplayer_prefs.h"

int main(int argc, char** argv) {
  // Its own assets unless the command line names others.
  std::vector<char*> args(argv, argv + argc);
  std::string assetsFlag = "--assets", assets = COUNTER_ASSETS;
  args.insert(args.begin() + 1, {assetsFlag.data(), assets.data()});

  engine::AppDefinition app{"Counter",
                            [](const engine::Options& opt) {
                              corvane::StartFramework({opt.promoBase});
                              corvane::XPlayerPrefs::Init();
                              counter::RegisterCounterScene();
                            },
                            [] { corvane::StopFramework(); }};
  return engine::RunApp(int(args.size()), args.data(), app);
}
