// scenes.cpp: the scene table and the app's start-up hook.
#include "app/scenes.h"

#include "app/platform_services.h"
#include "app/scene_builders.h"
#include "engine/world.h"

namespace app {

void RegisterScenes() {
  auto& w = engine::World::Get();
  w.RegisterScene("Boot", BuildBoot);
  w.RegisterScene("Title", BuildTitle);
  w.RegisterScene("Main", BuildMain);
  w.RegisterScene("List", BuildList);
}

engine::AppDefinition Definition() {
  engine::AppDefinition def;
  def.firstScene = "Boot";
  def.setup = [](const engine::Options& opt) {
    StartServices(opt);
    SetDebugOverlay(opt.debugOverlay);
    RegisterScenes();
  };
  def.teardown = [] { StopServices(); };
  return def;
}

}  // namespace app
