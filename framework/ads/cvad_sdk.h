// cvad_sdk.h: the bridge to the maker's Android ad SDK: a surviving component on "CVADHostMgr"
// that forwards requests to the Java bridge class and receives its answers by name.
#pragma once

#include <cstdint>
#include <string>

#include "framework/ads/corvane_ad_template.h"
#include "services/android/java_bridge.h"

namespace corvane {

class ICVADSDKCallback {
 public:
  virtual ~ICVADSDKCallback() = default;
  virtual void onShowSuccessCallback(const std::string& pStr) = 0;
  virtual void onShowFailedCallback(const std::string& pStr) = 0;
  virtual void onADCompleteCallback(const std::string& pStr) = 0;
  virtual void onADClickCallback(const std::string& pStr) = 0;
  virtual void onADCloseCallback(const std::string& pStr) = 0;
};

class ICVADSDKBannerCallback {
 public:
  virtual ~ICVADSDKBannerCallback() = default;
  virtual void onBannerLoaded(const std::string& pStr) = 0;
  virtual void onBannerShow(const std::string& pStr) = 0;
  virtual void onBannerClose(const std::string& pStr) = 0;
  virtual void onBannerError(const std::string& pStr) = 0;
};

class CVADSDK : public engine::Component, public ICVADSDKCallback {
  ENGINE_COMPONENT(CVADSDK)
 public:
  static constexpr const char* MGR_CLASS_NAME =
      "com.quarro.corvane_adsdk.cvadsdkhostbridge.HostBridge";
  static constexpr const char* kObjectName = "CVADHostMgr";
  enum class CVADBannerGravity : std::int32_t { TOP = 48, BOTTOM = 87 };

  CVADSDK();
  // The live bridge; made on a new "CVADHostMgr" object when there is none.
  static CVADSDK* Instance();
  static bool Initialized();

  // Outgoing calls; none returns a value.
  void Initialize();
  void EnableDebugOutput();
  void ShowInterstitialAd(AdCallback successCallback, AdCallback failCallback);
  void ShowVideoAd(AdCallback successCallback, AdCallback failCallback);
  void ShowTestPanel();
  void SetBannerLayoutGravity(CVADBannerGravity gravity);
  void ShowBannerAd();
  void HideBannerAd();
  void SetBannerListener(ICVADSDKBannerCallback* listener) { bannerListener = listener; }

  // Incoming messages (also bound by name for the Java side).
  void onShowSuccessCallback(const std::string& pStr) override;
  void onShowFailedCallback(const std::string& pStr) override;
  void onADCompleteCallback(const std::string& pStr) override;
  void onADClickCallback(const std::string& pStr) override;
  void onADCloseCallback(const std::string& pStr) override;
  void onBannerLoadedCallback(const std::string& pStr);
  void onBannerShowCallback(const std::string& pStr);
  void onBannerCloseCallback(const std::string& pStr);
  void onBannerErrorCallback(const std::string& pStr);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // Reaches the Java class: constructor, static GetInstance(), then the instance method.
  void CallBridge(const char* method, const services::android::JArgs& args = {});

  static engine::Ref<CVADSDK> s_instance;
  bool m_bInitialized = false;
  bool missingClassLogged_ = false;      // a failed Java call is reported once
  AdCallback successAction, failAction;  // replaced by every show request, never cleared
  ICVADSDKBannerCallback* bannerListener = nullptr;
};

}  // namespace corvane
