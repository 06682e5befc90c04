// corvane_ad_pc_stub.h: the inert ad plug-in of the editor and the fallback: it shows nothing
// and reports every full-screen advert as a success at once.
#pragma once

#include "framework/ads/corvane_ad_template.h"

namespace corvane {

// The inert ad plug-in: logs and shows nothing.
class CorvaneAdPCStub : public CorvaneAdTemplate {
  ENGINE_COMPONENT(CorvaneAdPCStub)
 public:
  void Init() override;
  void SetBannerListener(ICorvaneAdBannerListener*) override {}
  void SetBannerLayout(CorvaneAdBannerGravity, int, int) override {}
  void RequestBanner() override {}
  void RequestInterstitial() override {}
  void RequestReward() override {}
  bool IsVideoAdAvaliable() override { return true; }
  void ShowRewardAd(AdCallback successCallback, AdCallback failCallback) override;
  void ShowBanner() override {}
  void HideBanner() override {}
  void ShowInterstitial(AdCallback successCallback, AdCallback failCallback) override;
};

}  // namespace corvane
