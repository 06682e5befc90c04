// corvane_ad_mgr.cpp: plug-in choice per ad kind and platform, and the selector's start-up.
#include "framework/ads/corvane_ad_mgr.h"

#include "engine/application.h"
#include "engine/log.h"
#include "framework/ads/corvane_ad_pc_stub.h"
#include "framework/ads/corvane_admob_ad.h"
#include "framework/ads/corvane_cvadsdk_android.h"

namespace corvane {

// Gives each ad kind one plug-in component and starts it. Init fills every empty holder through
// that kind's getter; the getter runs Choose, which reads the shared configuration and adds or
// reuses a component on the selector's own object. Kinds set to the same platform share one
// component, so its Init can run up to three times and has to tolerate that.
engine::PerRunValue<std::unique_ptr<ScriptableCVADConfig>> CorvaneAdMgr::mScriptableCVADConfig;

ScriptableCVADConfig* CorvaneAdMgr::GetConfig() {
  // A failed load leaves the holder empty, so the next call tries the asset again. The ad ids are
  // read once, right after a successful load.
  if (!mScriptableCVADConfig.get()) {
    mScriptableCVADConfig.get() = ScriptableCVADConfig::LoadAsset();
    if (mScriptableCVADConfig.get()) mScriptableCVADConfig.get()->LoadConfigureJson();
  }
  return mScriptableCVADConfig.get().get();
}

void CorvaneAdMgr::ReleaseConfig() {
  // The holder owns the object, so pointers returned earlier by GetConfig are no longer valid
  // after this.
  mScriptableCVADConfig.get().reset();
}

template <class T>
CorvaneAdTemplate* CorvaneAdMgr::Take() {
  // Reuse keeps one component per type: with banner and video both on GOOGLE_ADMOB, the second
  // call returns the first one's component.
  if (T* existing = gameObject()->GetComponent<T>()) return existing;
  return gameObject()->AddComponent<T>();
}

CorvaneAdTemplate* CorvaneAdMgr::Choose(E_AndroidAdPlatform ScriptableCVADConfig::*field,
                                        engine::Ref<CorvaneAdTemplate>& holder) {
  CorvaneAdTemplate* chosen = nullptr;
  // Tested first, so the editor gets the stub without loading the configuration.
  if (engine::Application::isEditor() ||
      engine::Application::platform() == engine::RuntimePlatform::Editor) {
    chosen = Take<CorvaneAdPCStub>();
  } else if (ScriptableCVADConfig* cfg = GetConfig(); !cfg) {
    // An unreadable asset was reported as such when it was read.
    if (!ScriptableCVADConfig::AssetBroken())
      engine::Debug::LogWarning("Ad config ScriptableCVADConfig not found");
    chosen = Take<CorvaneAdPCStub>();
  } else {
    // The Android field decides on every device platform.
    switch (cfg->*field) {
      case E_AndroidAdPlatform::CVADSDK:
        chosen = Take<CorvaneCVADSDKAndroid>();
        break;
      case E_AndroidAdPlatform::GOOGLE_ADMOB:
        chosen = Take<CorvaneAdmobAd>();
        break;
      // NONE lands here, as does a number without a case, such as 2.
      default:
        chosen = Take<CorvaneAdPCStub>();
        break;
    }
  }
  // The choice replaces the held plug-in but is not initialised here; that is left to Init.
  holder = chosen;
  return chosen;
}

CorvaneAdTemplate* CorvaneAdMgr::GetBannerPlugin() {
  return Choose(&ScriptableCVADConfig::AndroidBannerPlatform, bannerAdTemplateTemplate);
}
CorvaneAdTemplate* CorvaneAdMgr::GetInstPlugin() {
  return Choose(&ScriptableCVADConfig::AndroidInstPlatform, instAdTemplateTemplate);
}
CorvaneAdTemplate* CorvaneAdMgr::GetRewardPlugin() {
  return Choose(&ScriptableCVADConfig::AndroidVideoPlatform, rewardAdTemplate);
}

void CorvaneAdMgr::Init() {
  if (isInit) return;
  // Set before the plug-ins start, so a nested call returns at once.
  isInit = true;
  gameObject()->name = "CorvaneAdMgr";
  // A plug-in already chosen by an earlier getter call is kept and initialised.
  if (!bannerAdTemplateTemplate) GetBannerPlugin();
  bannerAdTemplateTemplate->Init();
  if (!instAdTemplateTemplate) GetInstPlugin();
  instAdTemplateTemplate->Init();
  if (!rewardAdTemplate) GetRewardPlugin();
  rewardAdTemplate->Init();
  engine::Debug::Log(
      "[CorvaneAdMgr]ENABLE_AD_TEST is disabled: the ad test mode is a build switch, off in "
      "this build");
  engine::Debug::Log(
      "[CorvaneAdMgr]ENABLE_AD_LOG is disabled: extra ad logging is a build switch, off in "
      "this build");
}

void CorvaneAdMgr::Dump(engine::Json& out) const {
  auto name = [](const engine::Ref<CorvaneAdTemplate>& r) -> std::string {
    return r ? r->TypeName() : "";
  };
  out["isInit"] = isInit;
  out["banner"] = name(bannerAdTemplateTemplate);
  out["inst"] = name(instAdTemplateTemplate);
  out["reward"] = name(rewardAdTemplate);
}

}  // namespace corvane
