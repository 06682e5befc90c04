// corvane_cvadsdk_android.cpp: plug-in operations mapped onto the vendor SDK
// bridge.
#include "framework/ads/corvane_cvadsdk_android.h"

#include "framework/ads/cvad_sdk.h"
#include "framework/core/corvane_system.h"

namespace corvane {

// Forwards ad operations to the single CVADSDK object, keeping only an initialised flag itself.
// Callbacks are moved on to that object, which runs them when the SDK's messages arrive. The two
// methods bound here can be called by name and switch the game pause on and off.
CorvaneCVADSDKAndroid::CorvaneCVADSDKAndroid() {
  BindMethod("SEND_GAME_PAUSE", [this] { SEND_GAME_PAUSE(); });
  BindMethod("SEND_GAME_LIVE", [this] { SEND_GAME_LIVE(); });
}

void CorvaneCVADSDKAndroid::Init() {
  // The selector calls Init once for each kind this component serves; the flag lets only the first
  // call through.
  if (m_bInitialized) return;
  m_bInitialized = true;
  CVADSDK::Instance()->Initialize();
}

void CorvaneCVADSDKAndroid::SetBannerLayout(CorvaneAdBannerGravity gravity, int, int) {
  // Any gravity other than TOP becomes BOTTOM; width and height have no effect.
  CVADSDK::Instance()->SetBannerLayoutGravity(gravity == CorvaneAdBannerGravity::TOP
                                                  ? CVADSDK::CVADBannerGravity::TOP
                                                  : CVADSDK::CVADBannerGravity::BOTTOM);
}

void CorvaneCVADSDKAndroid::ShowRewardAd(AdCallback successCallback, AdCallback failCallback) {
  CVADSDK::Instance()->ShowVideoAd(std::move(successCallback), std::move(failCallback));
}

void CorvaneCVADSDKAndroid::ShowBanner() {
  CVADSDK::Instance()->ShowBannerAd();
}
void CorvaneCVADSDKAndroid::HideBanner() {
  CVADSDK::Instance()->HideBannerAd();
}

void CorvaneCVADSDKAndroid::ShowInterstitial(AdCallback successCallback, AdCallback failCallback) {
  CVADSDK::Instance()->ShowInterstitialAd(std::move(successCallback), std::move(failCallback));
}

void CorvaneCVADSDKAndroid::SEND_GAME_PAUSE() {
  CorvaneSystem::SetGamePauseActive(true);
}
void CorvaneCVADSDKAndroid::SEND_GAME_LIVE() {
  CorvaneSystem::SetGamePauseActive(false);
}

}  // namespace corvane
