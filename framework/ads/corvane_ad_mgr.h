// corvane_ad_mgr.h: the ad plug-in selector: loads the ad configuration and, per ad kind,
// picks the plug-in component that serves it.
#pragma once

#include <memory>

#include "engine/context.h"
#include "framework/ads/corvane_ad_template.h"
#include "framework/ads/scriptable_cvad_config.h"
#include "framework/core/singleton.h"

namespace corvane {

// Picks and holds the ad plug-in of each kind (banner, interstitial, rewarded).
class CorvaneAdMgr : public SingletonMono<CorvaneAdMgr> {
  ENGINE_COMPONENT(CorvaneAdMgr)
 public:
  // Names its object, initialises the plug-in of each kind (a shared one once per kind) and
  // logs the two build-switch notices. Runs once.
  void Init();

  // The plug-in chosen for each kind; chosen again on every call.
  CorvaneAdTemplate* GetBannerPlugin();
  CorvaneAdTemplate* GetInstPlugin();
  CorvaneAdTemplate* GetRewardPlugin();

  // The configuration asset, loaded on first need (its ad ids with it); none while missing.
  static ScriptableCVADConfig* GetConfig();
  // Forgets the loaded configuration, as a fresh program start would (tests).
  static void ReleaseConfig();

  bool initialized() const { return isInit; }
  void Dump(engine::Json& out) const override;

 private:
  CorvaneAdTemplate* Choose(E_AndroidAdPlatform ScriptableCVADConfig::*field,
                            engine::Ref<CorvaneAdTemplate>& holder);
  template <class T>
  CorvaneAdTemplate* Take();

  engine::Ref<CorvaneAdTemplate> bannerAdTemplateTemplate;
  engine::Ref<CorvaneAdTemplate> instAdTemplateTemplate;
  engine::Ref<CorvaneAdTemplate> rewardAdTemplate;
  bool isInit = false;
  static engine::PerRunValue<std::unique_ptr<ScriptableCVADConfig>> mScriptableCVADConfig;
};

}  // namespace corvane
