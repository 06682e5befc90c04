// corvane_admob_ad.cpp: AdMob plug-in: id checks, banner layout, loads, reloads
// and callbacks.
#include "framework/ads/corvane_admob_ad.h"

#include "engine/log.h"
#include "framework/ads/corvane_ad_mgr.h"

namespace corvane {
namespace sdk = services::ads_sdk;
namespace {

// Serves three ad kinds through the mobile ads SDK. Init clears the flag of each kind whose id is
// unusable, and the request and show operations test these flags before they use the SDK. Event
// handlers hold an engine reference to the plug-in and test it first, since an event may arrive
// after the component is gone. Full-screen shows store their callbacks for the close handlers,
// which also start the next load; failed loads are repeated after a delay, within a count that
// interstitials and videos share.
std::optional<std::string> Lookup(const char* key) {
  ScriptableCVADConfig* cfg = CorvaneAdMgr::GetConfig();
  if (!cfg) return std::nullopt;
  return cfg->GetAdConfigureID(key);
}

// Absent, empty and "0" all mean the id is not configured.
bool Usable(const std::optional<std::string>& id) {
  return id && !id->empty() && *id != "0";
}

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

}  // namespace

std::optional<std::string> CorvaneAdmobAd::AdmobConfig::GetAppId() {
  return Lookup("admob.appid");
}
std::optional<std::string> CorvaneAdmobAd::AdmobConfig::GetBannerId() {
  return Lookup("admob.banner");
}
std::optional<std::string> CorvaneAdmobAd::AdmobConfig::GetInstId() {
  return Lookup("admob.inst");
}
std::optional<std::string> CorvaneAdmobAd::AdmobConfig::GetVideoId() {
  return Lookup("admob.video");
}

void CorvaneAdmobAd::CheckAllID() {
  // No kind can run without the app id, so an app id of "0" switches off even a valid banner id.
  if (!Usable(AdmobConfig::GetAppId())) {
    bHasAppId = bHasBannerId = bHasInstId = bHasVideoId = false;
    return;
  }
  // Flags only go from true to false here, so a repeated Init cannot switch a kind back on.
  if (!Usable(AdmobConfig::GetBannerId())) bHasBannerId = false;
  if (!Usable(AdmobConfig::GetInstId())) bHasInstId = false;
  if (!Usable(AdmobConfig::GetVideoId())) bHasVideoId = false;
}

void CorvaneAdmobAd::Init() {
  CheckAllID();
  // Leaves mInitialized false, which later sends ShowRewardAd down its failure path.
  if (!bHasAppId) return;
  engine::Debug::Log("CorvaneAdmobAd::Init()");
  mInitialized = true;
  sdk::MobileAds::Initialize(AdmobConfig::GetAppId().value_or(""));
}

void CorvaneAdmobAd::SetBannerListener(ICorvaneAdBannerListener* adBannerListener) {
  corvaneAdBannerListener = adBannerListener;
}

// The stored position and size are read when RequestBanner creates a view, so a change made while
// a view exists waits until HideBanner has dropped it.
void CorvaneAdmobAd::SetBannerLayout(CorvaneAdBannerGravity gravity, int width, int height) {
  if (gravity == CorvaneAdBannerGravity::TOP)
    baseGravity = sdk::AdPosition::Top;
  else if (gravity == CorvaneAdBannerGravity::BOTTOM)
    baseGravity = sdk::AdPosition::Bottom;
  // Only layouts 320 wide change the size: 320x50 selects the smart banner and 320x250 the medium
  // rectangle, while 728x90 keeps the previous size, although its gravity has already been
  // applied.
  if (width != 320) return;
  if (height == 50 || height == 90 || height == 100)
    baseAdSize = sdk::AdSize::SmartBanner();
  else if (height == 250)
    baseAdSize = sdk::AdSize::MediumRectangle();
}

void CorvaneAdmobAd::RequestBanner() {
  // An existing view is kept, which also prevents a second set of handlers on it.
  if (!bHasBannerId || bannerView) return;
  bannerView =
      sdk::BannerView::Create(AdmobConfig::GetBannerId().value_or(""), baseAdSize, baseGravity);
  engine::Ref<CorvaneAdmobAd> self(this);
  // The listener is looked up when the event fires, so one set after the request still gets it.
  bannerView->OnAdLoaded += [self] {
    if (!self) return;
    engine::Debug::Log("[Admob]HandleOnBannerAdLoaded event received");
    if (auto* l = self->corvaneAdBannerListener) l->OnBannerLoaded("admob");
  };
  bannerView->OnAdFailedToLoad += [self](const std::string& message) {
    if (!self) return;
    engine::Debug::Log("[Admob]HandleOnBannerAdFailedToLoad event received");
    if (auto* l = self->corvaneAdBannerListener) l->OnBannerFailed(message);
  };
  // A banner opens when the user taps it, so the opening is reported as a click.
  bannerView->OnAdOpening += [self] {
    if (!self) return;
    engine::Debug::Log("[Admob]HandleOnBannerAdOpened event received");
    if (auto* l = self->corvaneAdBannerListener) l->OnBannerClicked("admob");
  };
  bannerView->OnAdClosed += [self] {
    if (!self) return;
    if (auto* l = self->corvaneAdBannerListener) l->OnBannerClosed("admob");
  };
}

void CorvaneAdmobAd::ShowBanner() {
  if (!bHasBannerId) return;
  // RequestBanner creates the view but loads nothing. The load starts below, on every call, also
  // for a view that already exists.
  if (!bannerView) RequestBanner();
  bannerView->LoadAd(sdk::AdRequest::Default());
}

void CorvaneAdmobAd::HideBanner() {
  if (!bHasBannerId) return;
  // The SDK view is destroyed before the pointer is dropped; the next ShowBanner then creates a
  // new one with the current layout.
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
}

void CorvaneAdmobAd::RequestInterstitial() {
  if (!bHasInstId) return;
  // The replaced interstitial is released, so none of its events can reach this
  // plug-in.
  if (interstitialAd) interstitialAd->Destroy();
  // Each load uses a new object, so the handlers are attached every time, and before LoadAd so
  // that an early event is not missed.
  interstitialAd = sdk::InterstitialAd::Create(AdmobConfig::GetInstId().value_or(""));
  engine::Ref<CorvaneAdmobAd> self(this);
  interstitialAd->OnAdLoaded += [self] {
    if (self) engine::Debug::Log("[Admob]HandleOnInstAdLoaded event received");
  };
  interstitialAd->OnAdFailedToLoad += [self](const std::string& message) {
    if (self) self->HandleOnInstAdFailedToLoad(message);
  };
  interstitialAd->OnAdOpening += [self] {
    if (!self) return;
    engine::Debug::Log("[Admob]HandleOnInstAdOpened event received");
    self->isInstOpened = true;
  };
  interstitialAd->OnAdClosed += [self] {
    if (self) self->HandleOnInstAdClosed();
  };
  interstitialAd->LoadAd(sdk::AdRequest::Default());
}

void CorvaneAdmobAd::HandleOnInstAdFailedToLoad(const std::string& message) {
  engine::Debug::Log("[Admob]HandleOnInstAdFailedToLoad event received" + message);
  // Each failure schedules one reload while the count is above zero. If only interstitials fail,
  // the first load and five reloads can fail; the sixth failure finds the count at 0 and stops. A
  // successful load does not raise the count.
  if (inst_retry_times > 0) StartCoroutine(InstReload());
}

engine::Routine CorvaneAdmobAd::InstReload() {
  co_await engine::WaitForSeconds{kReloadDelaySeconds};
  // Counted when the reload starts, not when it is scheduled.
  --inst_retry_times;
  RequestInterstitial();
  co_await engine::NextFrame{};
}

void CorvaneAdmobAd::HandleOnInstAdClosed() {
  engine::Debug::Log("[Admob]HandleOnInstAdClosed event received");
  if (interstitialAd) interstitialAd->Destroy();
  // The next load is started before the callbacks run, so a callback that shows another
  // interstitial meets the new object and not the closed one.
  RequestInterstitial();
  // A close without a preceding opening event runs no callback and leaves the stored pair in
  // place.
  if (isInstOpened) {
    // Taken out first: a callback may start the next show, which stores new
    // ones.
    AdCallback complete = std::move(onInstComplete), fail = std::move(onInstFail);
    onInstComplete = nullptr;
    onInstFail = nullptr;
    // An advert that was opened counts as a success; the failure callback runs only if no success
    // callback was given.
    if (complete)
      complete();
    else if (fail)
      fail();
  }
  isInstOpened = false;
}

void CorvaneAdmobAd::ShowInterstitial(AdCallback successCallback, AdCallback failCallback) {
  // Cleared so that the close handler only counts an opening that belongs to this show.
  isInstOpened = false;
  onInstComplete = std::move(successCallback);
  onInstFail = std::move(failCallback);
  if (!interstitialAd || !bHasInstId) {
    RunCallback(onInstFail);
    return;
  }
  bool loaded = interstitialAd->IsLoaded();
  engine::Debug::Log(std::string("CorvaneAdmobAds: show inst ad ") + TrueFalse(loaded));
  // An advert that is still loading is not waited for: the caller hears of the failure at once,
  // and no new load is started here.
  if (loaded)
    interstitialAd->Show();
  else
    RunCallback(onInstFail);
}

void CorvaneAdmobAd::RequestReward() {
  if (!bHasVideoId) return;
  // The SDK has one video object for the whole program. Attaching handlers again on each reload
  // would make one event run them several times.
  if (!rewardBasedVideoAd) {
    rewardBasedVideoAd = &sdk::RewardBasedVideoAd::Instance();
    engine::Ref<CorvaneAdmobAd> self(this);
    rewardBasedVideoAd->OnAdLoaded += [self] {
      if (self) engine::Debug::Log("[Admob]HandleRewardBasedVideoLoaded event received");
    };
    rewardBasedVideoAd->OnAdFailedToLoad += [self](const std::string& message) {
      if (self) self->HandleRewardBasedVideoFailedToLoad(message);
    };
    rewardBasedVideoAd->OnAdClosed += [self] {
      if (self) self->HandleRewardBasedVideoClosed();
    };
  }
  rewardBasedVideoAd->LoadAd(sdk::AdRequest::Default(), AdmobConfig::GetVideoId().value_or(""));
}

void CorvaneAdmobAd::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::Debug::Log("[Admob]HandleRewardBasedVideoFailedToLoad" + message);
  // Takes from the same count as interstitials: after two interstitial reloads, three are left for
  // both kinds together.
  if (inst_retry_times > 0) StartCoroutine(VideoReload());
}

engine::Routine CorvaneAdmobAd::VideoReload() {
  co_await engine::WaitForSeconds{kReloadDelaySeconds};
  --inst_retry_times;
  RequestReward();
  co_await engine::NextFrame{};
}

void CorvaneAdmobAd::HandleRewardBasedVideoClosed() {
  engine::Debug::Log("[Admob]HandleRewardBasedVideoClosed event received");
  // Moved out and cleared before the call, so a callback that starts the next show does not lose
  // the pair it stores.
  AdCallback complete = std::move(onVideoComplete);
  onVideoComplete = nullptr;
  onVideoFail = nullptr;
  RunCallback(complete);
  RequestReward();
}

bool CorvaneAdmobAd::IsVideoAdAvaliable() {
  // False until the first RequestReward has fetched the SDK object, then the SDK's current answer.
  return bHasVideoId && rewardBasedVideoAd && rewardBasedVideoAd->IsLoaded();
}

void CorvaneAdmobAd::ShowRewardAd(AdCallback successCallback, AdCallback failCallback) {
  if (!rewardBasedVideoAd || !mInitialized || !bHasVideoId) {
    // Runs the argument directly, so callbacks stored by an earlier show stay untouched.
    RunCallback(failCallback);
    return;
  }
  bool loaded = rewardBasedVideoAd->IsLoaded();
  engine::Debug::Log(std::string("CorvaneAdmobAds: show video ad ") + TrueFalse(loaded));
  onVideoComplete = std::move(successCallback);
  onVideoFail = std::move(failCallback);
  if (loaded)
    rewardBasedVideoAd->Show();
  else
    RunCallback(onVideoFail);
}

void CorvaneAdmobAd::OnDestroy() {
  // The video object belongs to the SDK and is left alone; its handlers stop at their test of
  // self.
  if (bannerView) bannerView->Destroy();
  if (interstitialAd) interstitialAd->Destroy();
}

void CorvaneAdmobAd::Dump(engine::Json& out) const {
  out["initialized"] = mInitialized;
  // "loading" covers every view that is not visible, including one whose load has failed.
  out["banner"] = bannerView ? (bannerView->visible() ? "shown" : "loading") : "none";
  out["interstitialLoaded"] = interstitialAd && interstitialAd->IsLoaded();
  out["videoLoaded"] = rewardBasedVideoAd && rewardBasedVideoAd->IsLoaded();
  out["retryTimes"] = inst_retry_times;
}

}  // namespace corvane
