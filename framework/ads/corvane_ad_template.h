// corvane_ad_template.h: the ad plug-in contract, its enumerations and the banner listener.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"

namespace corvane {

// Stored as 32-bit integers in the configuration asset: the numbers are part of its format.
enum class E_AndroidAdPlatform : std::int32_t { NONE = 0, CVADSDK = 1, GOOGLE_ADMOB = 3 };
enum class E_IOSAdPlatform : std::int32_t { NONE = 0, MOBGI = 2, GOOGLE_ADMOB = 3 };
// Android view-gravity bits: top, and bottom while filling the width.
enum class CorvaneAdBannerGravity : std::int32_t { TOP = 48, BOTTOM = 87 };

using AdCallback = std::function<void()>;  // an empty one is skipped

// Hears of the banner's life: loaded, failed, closed, clicked.
class ICorvaneAdBannerListener {
 public:
  virtual ~ICorvaneAdBannerListener() = default;
  virtual void OnBannerLoaded(const std::string& result) = 0;
  virtual void OnBannerFailed(const std::string& result) = 0;
  virtual void OnBannerClosed(const std::string& result) = 0;
  virtual void OnBannerClicked(const std::string& result) = 0;
};

// What every ad plug-in does.
class ICorvaneAdTemplate {
 public:
  virtual ~ICorvaneAdTemplate() = default;
  virtual void Init() = 0;
  virtual void SetBannerListener(ICorvaneAdBannerListener* adBannerListener) = 0;
  virtual void SetBannerLayout(CorvaneAdBannerGravity gravity, int width, int height) = 0;
  virtual void RequestBanner() = 0;
  virtual void RequestInterstitial() = 0;
  virtual void RequestReward() = 0;
  virtual bool IsVideoAdAvaliable() = 0;
  virtual void ShowRewardAd(AdCallback successCallback, AdCallback failCallback) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
};

// Base of every ad plug-in component. None of these operations blocks; full-screen shows
// report through their two callbacks, possibly much later or not at all.
class CorvaneAdTemplate : public engine::Component, public ICorvaneAdTemplate {
 public:
  virtual void ShowInterstitial(AdCallback successCallback, AdCallback failCallback) = 0;

  void SetBannerAvaliable(bool couldShow) { couldShowBanner = couldShow; }
  void SetInterstitialAvaliable(bool couldShow) { couldShowInterstitial = couldShow; }
  bool CouldShowBanner() const { return couldShowBanner; }
  bool CouldShowInterstitial() const { return couldShowInterstitial; }

 protected:
  bool couldShowBanner = true;
  bool couldShowInterstitial = true;
};

// Runs a callback that may be empty.
inline void RunCallback(const AdCallback& cb) {
  if (cb) cb();
}

}  // namespace corvane
