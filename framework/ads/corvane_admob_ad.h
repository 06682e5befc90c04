// corvane_admob_ad.h: the ad plug-in serving banners, interstitials and rewarded videos from
// the AdMob network through the mobile ads SDK.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/routine.h"
#include "framework/ads/corvane_ad_template.h"
#include "services/ads_sdk/mobile_ads.h"

namespace corvane {

// Keeps, for each ad kind, an availability flag and an SDK object, plus the callbacks of a
// full-screen show in progress. Init has to come first, because the flags start as true and only
// its id check clears them. Requests create or load adverts, shows use what is loaded, and the
// private handlers turn SDK events into callbacks and reloads.
class CorvaneAdmobAd : public CorvaneAdTemplate {
  ENGINE_COMPONENT(CorvaneAdmobAd)
 public:
  // Ids of the ad id text, on the configuration the selector holds.
  struct AdmobConfig {
    static std::optional<std::string> GetAppId();
    static std::optional<std::string> GetBannerId();
    static std::optional<std::string> GetInstId();
    static std::optional<std::string> GetVideoId();
  };

  static constexpr int kRetryBudget = 5;
  // Pause between a failed load and its repeat, which keeps failures from turning into a tight
  // loop.
  static constexpr float kReloadDelaySeconds = 10;

  void Init() override;
  // The listener is not owned: it has to outlive its use here or be replaced by null.
  void SetBannerListener(ICorvaneAdBannerListener* adBannerListener) override;
  void SetBannerLayout(CorvaneAdBannerGravity gravity, int width, int height) override;
  void RequestBanner() override;
  void RequestInterstitial() override;
  void RequestReward() override;
  bool IsVideoAdAvaliable() override;
  // A show that gets past the readiness checks replaces the callbacks of the one before.
  void ShowRewardAd(AdCallback successCallback, AdCallback failCallback) override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial(AdCallback successCallback, AdCallback failCallback) override;

  void OnDestroy() override;
  void Dump(engine::Json& out) const override;

  // State, for the dump and tests.
  bool initialized() const { return mInitialized; }
  bool hasAppId() const { return bHasAppId; }
  bool hasBannerId() const { return bHasBannerId; }
  bool hasInstId() const { return bHasInstId; }
  bool hasVideoId() const { return bHasVideoId; }
  int retryTimes() const { return inst_retry_times; }
  // Null before the first banner request and again after HideBanner.
  const std::shared_ptr<services::ads_sdk::BannerView>& banner() const { return bannerView; }
  const std::shared_ptr<services::ads_sdk::InterstitialAd>& interstitial() const {
    return interstitialAd;
  }
  services::ads_sdk::AdPosition bannerPosition() const { return baseGravity; }
  services::ads_sdk::AdSize bannerSize() const { return baseAdSize; }

 private:
  void CheckAllID();
  void HandleOnInstAdFailedToLoad(const std::string& message);
  void HandleOnInstAdClosed();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoClosed();
  engine::Routine InstReload();
  engine::Routine VideoReload();

  std::shared_ptr<services::ads_sdk::BannerView> bannerView;
  std::shared_ptr<services::ads_sdk::InterstitialAd> interstitialAd;
  // The SDK's shared instance, not owned; null until RequestReward first runs with a usable video
  // id.
  services::ads_sdk::RewardBasedVideoAd* rewardBasedVideoAd = nullptr;
  bool mInitialized = false;
  // True means not ruled out yet, so before Init these flags do not prove that an id exists.
  bool bHasAppId = true;
  bool bHasBannerId = true;
  bool bHasInstId = true;
  bool bHasVideoId = true;
  ICorvaneAdBannerListener* corvaneAdBannerListener = nullptr;
  services::ads_sdk::AdPosition baseGravity = services::ads_sdk::AdPosition::Bottom;
  services::ads_sdk::AdSize baseAdSize = services::ads_sdk::AdSize::Banner();
  // Set by the opening event, cleared by each new show and each close.
  bool isInstOpened = false;
  // Separate pairs, so a video and an interstitial can each have callbacks waiting.
  AdCallback onVideoComplete, onVideoFail, onInstComplete, onInstFail;
  // Reloads left for interstitials and videos together, for the life of the component.
  int inst_retry_times = kRetryBudget;
};

}  // namespace corvane
