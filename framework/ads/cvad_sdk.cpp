// cvad_sdk.cpp: outgoing calls to the vendor bridge class and the nine incoming messages.
#include "framework/ads/cvad_sdk.h"

#include "engine/log.h"
#include "services/ads_sdk/host_bridge_java.h"

namespace corvane {

// Connects the game to the Java ad bridge in both directions. Outgoing operations go through
// CallBridge, which looks up the bridge object anew for each call. Results come back as messages
// bound by name in the constructor, and they run the stored callbacks or inform the banner
// listener. One live object holds all this, and Awake, OnEnable and OnDestroy keep s_instance
// pointing at it.
engine::Ref<CVADSDK> CVADSDK::s_instance;

CVADSDK::CVADSDK() {
  using engine::MethodFn;
  // The strings are the names under which messages arrive, so they have to stay the same if a
  // method is renamed.
  BindMethod("onShowSuccessCallback",
             MethodFn([this](const std::string& s) { onShowSuccessCallback(s); }));
  BindMethod("onShowFailedCallback",
             MethodFn([this](const std::string& s) { onShowFailedCallback(s); }));
  BindMethod("onADCompleteCallback",
             MethodFn([this](const std::string& s) { onADCompleteCallback(s); }));
  BindMethod("onADClickCallback", MethodFn([this](const std::string& s) { onADClickCallback(s); }));
  BindMethod("onADCloseCallback", MethodFn([this](const std::string& s) { onADCloseCallback(s); }));
  BindMethod("onBannerLoadedCallback",
             MethodFn([this](const std::string& s) { onBannerLoadedCallback(s); }));
  BindMethod("onBannerShowCallback",
             MethodFn([this](const std::string& s) { onBannerShowCallback(s); }));
  BindMethod("onBannerCloseCallback",
             MethodFn([this](const std::string& s) { onBannerCloseCallback(s); }));
  BindMethod("onBannerErrorCallback",
             MethodFn([this](const std::string& s) { onBannerErrorCallback(s); }));
}

CVADSDK* CVADSDK::Instance() {
  // The slot is filled by the component's own Awake or OnEnable, not here.
  if (CVADSDK* live = s_instance.get()) return live;
  auto* obj = engine::CreateObject(kObjectName);
  return obj->AddComponent<CVADSDK>();
}

bool CVADSDK::Initialized() {
  // Only looks, so asking does not create the object as Instance would.
  CVADSDK* live = s_instance.get();
  return live && live->m_bInitialized;
}

void CVADSDK::Awake() {
  // A second copy removes its whole object and returns before it can take the slot or set the
  // flag.
  if (CVADSDK* live = s_instance.get(); live && live != this) {
    engine::Destroy(gameObject());
    return;
  }
  s_instance = this;
  engine::DontDestroyOnLoad(gameObject());
  m_bInitialized = true;
}

void CVADSDK::OnEnable() {
  // Fills the slot only when it is empty, so a copy cannot push out the live object.
  if (!s_instance) s_instance = this;
}

void CVADSDK::OnDestroy() {
  // A copy being destroyed must leave the live object's slot alone.
  if (s_instance.get() == this) s_instance = nullptr;
}

void CVADSDK::CallBridge(const char* method, const services::android::JArgs& args) {
  namespace jni = services::android;
  services::ads_sdk::HostBridgeJava::EnsureRegistered();
  try {
    jni::AndroidJavaClass cls(MGR_CLASS_NAME);
    cls.CallStatic<jni::JavaObjectPtr>("<init>");  // the new instance itself is not used
    jni::JavaObjectPtr bridge = cls.CallStatic<jni::JavaObjectPtr>("GetInstance");
    // A null bridge is turned into the same exception as a missing class, so one handler covers
    // both.
    if (!bridge) throw jni::JavaException("java.lang.NullPointerException", "GetInstance()");
    bridge->Call(method, args);
  } catch (const jni::JavaException& e) {
    // The class ships only with the Android app: elsewhere every call does nothing.
    if (!missingClassLogged_) {
      // One report per object: after it, failures of any bridge method pass silently and the
      // caller gets no failure callback from here.
      missingClassLogged_ = true;
      engine::Debug::LogError(std::string("[CVADSDK]") + method + " failed (" + e.what() +
                              "); ad SDK calls are ignored");
    }
  }
}

void CVADSDK::Initialize() {
  CallBridge("initialize");
}
void CVADSDK::EnableDebugOutput() {
  CallBridge("enableDebugOutput");
}

void CVADSDK::ShowInterstitialAd(AdCallback successCallback, AdCallback failCallback) {
  // Stored before the bridge call, in case a message arrives during it. Interstitials and videos
  // share this one pair, so the later show's callbacks replace the earlier ones.
  successAction = std::move(successCallback);
  failAction = std::move(failCallback);
  CallBridge("showInterstitialAd");
}

void CVADSDK::ShowVideoAd(AdCallback successCallback, AdCallback failCallback) {
  successAction = std::move(successCallback);
  failAction = std::move(failCallback);
  CallBridge("showVideoAd");
}

void CVADSDK::ShowTestPanel() {
  CallBridge("showTestPanel");
}

void CVADSDK::SetBannerLayoutGravity(CVADBannerGravity gravity) {
  CallBridge("setBannerLayoutGravity", {static_cast<std::int32_t>(gravity)});
}

void CVADSDK::ShowBannerAd() {
  CallBridge("showBannerAd");
}
void CVADSDK::HideBannerAd() {
  CallBridge("hideBannerAd");
}

void CVADSDK::onShowSuccessCallback(const std::string&) {}

void CVADSDK::onShowFailedCallback(const std::string&) {
  engine::Debug::Log("onShowFailedCallback");
  if (failAction) {
    // Running a copy also keeps the function alive if it starts another show, which overwrites
    // failAction.
    AdCallback run = failAction;  // kept: a later failure message runs it again
    run();
  } else {
    engine::Debug::Log("onShowFailedCallback - failAction is null");
  }
}

// Completion is only logged; the success callback waits for the close message.
void CVADSDK::onADCompleteCallback(const std::string&) {
  engine::Debug::Log("onADCompleteCallback");
}
void CVADSDK::onADClickCallback(const std::string&) {
  engine::Debug::Log("onADClickCallback");
}

void CVADSDK::onADCloseCallback(const std::string&) {
  engine::Debug::Log("onADCloseCallback");
  if (successAction) {
    // Copied for the same reason as the failure callback, and likewise kept, so a second close
    // message runs it again.
    AdCallback run = successAction;
    run();
  }
}

void CVADSDK::onBannerLoadedCallback(const std::string&) {}
void CVADSDK::onBannerShowCallback(const std::string& pStr) {
  // The listener is optional; without one the message is dropped.
  if (bannerListener) bannerListener->onBannerShow(pStr);
}
void CVADSDK::onBannerCloseCallback(const std::string& pStr) {
  if (bannerListener) bannerListener->onBannerClose(pStr);
}
void CVADSDK::onBannerErrorCallback(const std::string& pStr) {
  if (bannerListener) bannerListener->onBannerError(pStr);
}

}  // namespace corvane
