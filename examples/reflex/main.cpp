// main.cpp: reflex, a second game on the installed Corvane package.
#include "engine/runner/app_runner.h"
#include "framework/core/framework_start.h"
#include "framework/persistence/xplayer_prefs.h"
#include "framework/stores.h"
#include "reflex/reflex_game.h"

int main(int argc, char** argv) {
  engine::AppDefinition app;
  app.name = "corvane-reflex";
  app.description = "A reaction game on Corvane: tap the lamp the moment it turns green.";
  app.version = "0.1.0";
  app.buildAssetsDir = REFLEX_ASSETS;  // the uninstalled example runs from its source folder
  app.stores = corvane::MakeStores;    // the framework's per-run stores in each run
  app.firstScene = "Title";
  app.setup = [](const engine::Options& options) {
    corvane::StartFramework({options.promoBase});
    corvane::XPlayerPrefs::Init();
    reflex::RegisterScenes();
  };
  app.teardown = [] { corvane::StopFramework(); };
  return engine::RunApp(argc, argv, app);
}
