// ad_mob_manager.h: the scenes' side of advertising: banner requests through the ad facade and
// the count that paces interstitials.
#pragma once

#include <memory>
#include <string>

#include "engine/context.h"
#include "engine/object.h"
#include "framework/ads/game_ad_manager.h"
#include "services/ads_sdk/mobile_ads.h"

namespace game {

class AdMobManager : public engine::Component {
  ENGINE_COMPONENT(AdMobManager)
 public:
  // The threshold the facade starts every launch with.
  static constexpr int kDefaultInstCounter = corvane::GameAdManager::kDefaultInstCounter;

  AdMobManager();
  static AdMobManager* instance() { return instance_.get(); }
  static engine::PerRunValue<int>
      countNum;  // interstitial opportunities since the last one shown; never stored

  bool show = false;  // set by viewInterstitial, cleared at the next GUI pass; nothing reads it

  void Awake() override;
  void OnGUI() override;
  void Dump(engine::Json& out) const override;

  void RequestBanner();
  void DestroyBanner();
  void RequestInterstitial();
  void viewInterstitial();
  void DestroyInterstitial();
  // The interstitial action of the scenes: counts an opportunity and shows one every n-th time.
  void ViewInterstitial();

  // What was last asked of the banner, for the automation dump: "", "shown" or "removed".
  const std::string& bannerState() const { return banner_; }
  // How often the game screen asked for an interstitial (it requests nothing itself).
  int interstitialRequests() const { return interstitialRequests_; }

 private:
  static engine::Ref<AdMobManager> instance_;
  std::string banner_;
  int interstitialRequests_ = 0;
  // The SDK handles this component could hold; it never obtains either.
  std::shared_ptr<services::ads_sdk::BannerView> bannerView;
  std::shared_ptr<services::ads_sdk::InterstitialAd> interstitialAd;
};

}  // namespace game
