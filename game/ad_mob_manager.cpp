// ad_mob_manager.cpp: banner requests forwarded to the ad facade and the interstitial pacing.
#include "game/ad_mob_manager.h"

#include "game/persistent.h"

namespace game {

// Forwards banner calls to the ad facade at once, but holds interstitials back until enough
// opportunities have been counted. The constructor binds four actions by name, and Awake registers
// the shared instance. The count is static, so it belongs to the class rather than to one
// component.
engine::Ref<AdMobManager> AdMobManager::instance_;
engine::PerRunValue<int> AdMobManager::countNum{0};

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
  // Records what was asked, not whether the facade managed to show anything.
  banner_ = "shown";
  corvane::GameAdManager::Instance()->ShowBanner();
}

void AdMobManager::DestroyBanner() {
  banner_ = "removed";
  corvane::GameAdManager::Instance()->RemoveBanner();
}

void AdMobManager::RequestInterstitial() {
  show = false;
  ++interstitialRequests_;
}

void AdMobManager::viewInterstitial() {
  show = true;
}

void AdMobManager::DestroyInterstitial() {
  show = false;
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd.reset();
}

// With a threshold of 3, two calls only raise the count; the third shows the ad and starts again
// from 0.
void AdMobManager::ViewInterstitial() {
  viewInterstitial();
  ++countNum;
  // The threshold current at this moment: one lowered below the count fires now.
  if (countNum >= corvane::GameAdManager::InstCounter()) {
    corvane::GameAdManager::Instance()->ShowInterstitial();
    countNum = 0;
  }
}

void AdMobManager::OnGUI() {
  show = false;
}

void AdMobManager::Dump(engine::Json& out) const {
  out["countNum"] = countNum.get();
  out["banner"] = banner_;
  out["interstitialRequests"] = interstitialRequests_;
  out["InstCounter"] = corvane::GameAdManager::InstCounter();
}

}  // namespace game
