// game_ad_manager.h: the game-level ad facade: requests the adverts, shows and removes the
// banner, owns the interstitial threshold and shows full-screen adverts with their callbacks.
#pragma once

#include <optional>
#include <string>

#include "engine/context.h"
#include "engine/routine.h"
#include "engine/world.h"
#include "framework/ads/corvane_ad_template.h"
#include "framework/core/singleton.h"

namespace corvane {

// The game's ad facade: banner, interstitial, rewarded video and the threshold.
class GameAdManager : public SingletonMono<GameAdManager> {
  ENGINE_COMPONENT(GameAdManager)
 public:
  static constexpr const char* BUNDLE_ID = "com.veltodev.deskpick";
  static constexpr int kDefaultInstCounter = 5;

  GameAdManager();
  void Init();
  void RequestAds();
  void ShowBanner();
  void RemoveBanner();
  void HideBannerForSeconds(int seconds);
  void ShowInterstitial();
  void ShowVideo(AdCallback tempSuccessAction, AdCallback failAction);
  bool getRewardOK();

  // The interstitial threshold: 5 at every launch unless the promotion feed supplies one.
  static int InstCounter() { return mDefaultInstCounter; }
  // "cfg_show_rate" as a decimal integer: white space around it and a leading sign accepted.
  static std::optional<int> ParseShowRate(const std::string& text);

  // The engine keeps the window's orientation; the facade records what it asked for.
  static std::optional<engine::Screen::Orientation> requestedOrientation() {
    return requestedOrientation_;
  }

  bool isInit = false;
  void Dump(engine::Json& out) const override;

 private:
  void FetchAdConfig();
  engine::Routine HideBannerRoutine(int seconds);

  static engine::PerRunValue<int> mDefaultInstCounter;
  static engine::PerRunValue<std::optional<engine::Screen::Orientation>> requestedOrientation_;
};

}  // namespace corvane
