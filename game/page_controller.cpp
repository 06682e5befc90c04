// page_controller.cpp: scene buttons: PageController and CommonEventScript.
#include "game/page_controller.h"

#include "engine/world.h"
#include "game/ad_mob_manager.h"
#include "game/scene_arg.h"
#include "game/sound_manager.h"

namespace game {

// Exposes scene changes, sound effects and interstitials as methods bound by name. Both components
// pass the scene argument to GoSceneFrom with themselves as owner, but only PageController records
// the two page names and switches the banner first.
engine::PerRunValue<std::string> PageController::beforePage;
engine::PerRunValue<std::string> PageController::currentPage;

PageController::PageController() {
  BindMethod("GoScene", engine::MethodFn([this](const std::string& s) { GoScene(s); }));
}

// Bookkeeping and banner change happen at the request, not at the load: for "Main,0.5" the banner
// is destroyed now and the scene follows half a second later. The search for "Main" covers the
// whole argument, delay part included.
void PageController::GoScene(const std::string& sceneName) {
  beforePage = engine::SceneManager::activeSceneName();
  currentPage = sceneName;
  // Game screens (their names contain "Main") show no banner; every other screen does.
  if (sceneName.find("Main") != std::string::npos)
    AdMobManager::instance()->DestroyBanner();
  else
    AdMobManager::instance()->RequestBanner();
  GoSceneFrom(this, sceneName);
}

CommonEventScript::CommonEventScript() {
  BindMethod("GoScene", engine::MethodFn([this](const std::string& s) { GoScene(s); }));
  BindMethod("PlaySE", engine::MethodFn([this](const std::string& s) { PlaySE(s); }));
  BindMethod("ViewInterstitial", [this] { ViewInterstitial(); });
}

void CommonEventScript::GoScene(const std::string& sceneName) {
  GoSceneFrom(this, sceneName);
}

void CommonEventScript::PlaySE(const std::string& seName) {
  SoundManager::instance()->PlaySE(seName);
}

void CommonEventScript::ViewInterstitial() {
  AdMobManager::instance()->ViewInterstitial();
}

}  // namespace game
