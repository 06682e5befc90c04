// corvane_cvadsdk_android.h: the ad plug-in that hands every kind to the maker's ad SDK bridge.
#pragma once

#include "framework/ads/corvane_ad_template.h"

namespace corvane {

class CorvaneCVADSDKAndroid : public CorvaneAdTemplate {
  ENGINE_COMPONENT(CorvaneCVADSDKAndroid)
 public:
  CorvaneCVADSDKAndroid();

  void Init() override;
  void SetBannerListener(ICorvaneAdBannerListener*) override {}
  void SetBannerLayout(CorvaneAdBannerGravity gravity, int width, int height) override;
  // The vendor SDK loads by itself.
  void RequestBanner() override {}
  void RequestInterstitial() override {}
  void RequestReward() override {}
  bool IsVideoAdAvaliable() override { return true; }
  void ShowRewardAd(AdCallback successCallback, AdCallback failCallback) override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial(AdCallback successCallback, AdCallback failCallback) override;

  // Pause and resume the game for the vendor SDK; nothing in the app calls them.
  void SEND_GAME_PAUSE();
  void SEND_GAME_LIVE();

  bool initialized() const { return m_bInitialized; }

 private:
  bool m_bInitialized = false;
};

}  // namespace corvane
