// main.cpp: corvane_counter, the smallest app on the installed Corvane package.
#include "counter/counter_scene.h"
#include "engine/runner/app_runner.h"
#include "framework/core/framework_start.h"
#include "framework/persistence/xplayer_prefs.h"
#include "framework/stores.h"

int main(int argc, char** argv) {
  engine::AppDefinition app;
  app.name = "corvane-counter";
  app.description = "A stored counter on Corvane: taps, a bus notice, the promotion panel.";
  app.version = "0.1.0";
  app.buildAssetsDir = COUNTER_ASSETS;  // the uninstalled example runs from its source folder
  app.stores = corvane::MakeStores;     // the framework's per-run stores in each run
  app.firstScene = "Counter";
  app.setup = [](const engine::Options& opt) {
    corvane::StartFramework({opt.promoBase});
    corvane::XPlayerPrefs::Init();
    counter::RegisterCounterScene();
  };
  app.teardown = [] { corvane::StopFramework(); };
  return engine::RunApp(argc, argv, app);
}
