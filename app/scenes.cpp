// scenes.cpp: the scene table and the app's start-up hook.
#include "app/scenes.h"

#include <cstdlib>

#include "app/platform_services.h"
#include "app/scene_builders.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/stores.h"
#include "game/texts.h"

namespace app {

void RegisterScenes() {
  auto& w = engine::World::Get();
  w.RegisterScene("Boot", BuildBoot);
  w.RegisterScene("Title", BuildTitle);
  w.RegisterScene("Main", BuildMain);
  w.RegisterScene("List", BuildList);

  // What each screen decodes as it opens (the costly ones: backgrounds, portraits, music), staged
  // while the screen before it fades out.
  using engine::Resources;
  Resources::RegisterSceneAssets("Title", [] {
    return Resources::AssetList{
        {"bg_title", "ui_logo", "chara01_n", game::HiredStampSprite(engine::CurrentLanguage())},
        {"bgmTitle", "seButton"}};
  });
  Resources::RegisterSceneAssets("Main", [] {
    return Resources::AssetList{
        {"bg_game", "ui_border_warning", "ui_result_panel", "ui_result_confetti",
         game::HiredStampSprite(engine::CurrentLanguage())},
        {"bgmGame", "seStart", "seKoseiteki", "seBotukosei", "seLastExplode", "seStamp",
         "seGameOver"}};
  });
  // The list's portraits are not staged: they would sit beside the game screen's pictures. The
  // list decodes them as its entries come in.
  Resources::RegisterSceneAssets("List", [] {
    return Resources::AssetList{{"bg_list"}, {"bgmList"}};
  });
}

namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
}  // namespace

void MakeStores(engine::Context& c) {
  game::MakeStores(c);
  stores::Overlay(c);
  stores::ArtCache(c);
}

engine::AppDefinition Definition() {
  engine::AppDefinition def;
  def.name = "deskpick";
  def.description = "A portrait puzzle game: find the one applicant who differs from the rest.";
  def.version = DESKPICK_VERSION;
  // The game's own settings: another assets folder, and per-frame times for the benchmarks.
  def.assetsDir = Env("DESKPICK_ASSETS");
  def.buildAssetsDir = DESKPICK_SOURCE_ASSETS;
  def.frameStatsPath = Env("DESKPICK_FRAME_STATS");
  def.stores = MakeStores;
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
