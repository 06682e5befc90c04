// ad_mob_manager.h: the scenes' side of advertising: banner requests and interstitial pacing.
#pragma once

#include <string>

#include "engine/object.h"

namespace game {

class AdMobManager : public engine::Component {
  ENGINE_COMPONENT(AdMobManager)
 public:
  // Interstitial threshold until the game-level ad facade supplies its own.
  static constexpr int kDefaultInstCounter = 5;

  AdMobManager();
  static AdMobManager* instance() { return instance_.get(); }
  static int countNum;  // interstitial opportunities since the last one shown; never stored

  bool show = false;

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

 private:
  static engine::Ref<AdMobManager> instance_;
  std::string banner_;
};

}  // namespace game
