// ad_mob_manager.cpp: logs what it asks of the ad facade until the facade is wired in.
#include "game/ad_mob_manager.h"

#include "engine/log.h"
#include "game/persistent.h"

namespace game {

engine::Ref<AdMobManager> AdMobManager::instance_;
int AdMobManager::countNum = 0;

AdMobManager::AdMobManager() {
  BindMethod("RequestBanner", [this] { RequestBanner(); });
  BindMethod("DestroyBanner", [this] { DestroyBanner(); });
  BindMethod("RequestInterstitial", [this] { RequestInterstitial(); });
  BindMethod("ViewInterstitial", [this] { ViewInterstitial(); });
}

void AdMobManager::Awake() {
  RegisterPersistent(this, instance_);
}

void AdMobManager::RequestBanner() {
  banner_ = "shown";
  engine::Debug::Log("[AdMobManager]RequestBanner: GameAdManager.ShowBanner");
}

void AdMobManager::DestroyBanner() {
  banner_ = "removed";
  engine::Debug::Log("[AdMobManager]DestroyBanner: GameAdManager.RemoveBanner");
}

void AdMobManager::RequestInterstitial() {
  show = false;
  engine::Debug::Log("[AdMobManager]RequestInterstitial");
}

void AdMobManager::viewInterstitial() {
  show = true;
}

void AdMobManager::DestroyInterstitial() {
  show = false;
}

void AdMobManager::ViewInterstitial() {
  viewInterstitial();
  ++countNum;
  if (countNum >= kDefaultInstCounter) {
    engine::Debug::Log("[AdMobManager]ViewInterstitial: GameAdManager.ShowInterstitial");
    countNum = 0;
  }
}

void AdMobManager::OnGUI() {
  show = false;
}

void AdMobManager::Dump(engine::Json& out) const {
  out["countNum"] = countNum;
  out["banner"] = banner_;
}

}  // namespace game
