// game_ad_manager.cpp: facade start-up, ad requests, the frequency fetch and the shows.
#include "framework/ads/game_ad_manager.h"

#include <climits>

#include "engine/log.h"
#include "framework/ads/corvane_ad_mgr.h"
#include "framework/core/cv_core_utils.h"
#include "framework/promo/velto_ad_adc.h"
#include "framework/tracking/corvane_tracker_mgr.h"

namespace corvane {

// Drives the ad plugins held by CorvaneAdMgr for the game. Init prepares that manager and goes
// straight on to RequestAds, which starts the frequency fetch and then requests a banner, an
// interstitial and a reward video. Until Init has run, RequestAds and ShowInterstitial log and
// return. The threshold and the recorded orientation are static per-run values: the fetch's
// callback overwrites the first, a successful video sets the second. ShowInterstitial does not
// consult the threshold.
engine::PerRunValue<int> GameAdManager::mDefaultInstCounter{GameAdManager::kDefaultInstCounter};
engine::PerRunValue<std::optional<engine::Screen::Orientation>>
    GameAdManager::requestedOrientation_;

namespace {

// Compares against six fixed ASCII characters, so the result does not depend on the locale; any
// other blank is left in place and then fails the digit test in ParseShowRate.
bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Format(std::string text, const std::string& a, const std::string& b,
                   const std::string& c) {
  const std::string args[] = {a, b, c};
  // Each placeholder is replaced once, at its first occurrence, and a missing one is skipped. The
  // key is three characters long, hence the 3 in replace.
  for (int i = 0; i < 3; ++i) {
    const char key[] = {'{', char('0' + i), '}', '\0'};  // (GCC 12 misreads "{" + to_string)
    if (auto p = text.find(key); p != std::string::npos) text.replace(p, 3, args[i]);
  }
  return text;
}

}  // namespace

std::optional<int> GameAdManager::ParseShowRate(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsWhite(text[b])) ++b;
  while (e > b && IsWhite(text[e - 1])) --e;
  std::size_t i = b;
  bool negative = false;
  // The increment consumes either sign, while the comparison is true for '-' only. A lone sign
  // leaves i == e and gives no value.
  if (i < e && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == e) return std::nullopt;
  long long value = 0;
  for (; i < e; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so value cannot overflow however long the text is. The bound is
    // one above INT_MAX because the sign is not applied yet: "-2147483648" must get through.
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // Turns away the one case the loop lets pass: "2147483648" without a minus.
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return static_cast<int>(value);
}

GameAdManager::GameAdManager() {
  // Reachable by name too, as platform messages and the automation `send` reach methods.
  BindMethod("Init", [this] { Init(); });
  BindMethod("RequestAds", [this] { RequestAds(); });
  BindMethod("ShowBanner", [this] { ShowBanner(); });
  BindMethod("RemoveBanner", [this] { RemoveBanner(); });
  BindMethod("ShowInterstitial", [this] { ShowInterstitial(); });
}

void GameAdManager::Init() {
  engine::Debug::Log("GameAdManager init");
  // Must precede RequestAds, which returns with an error while the flag is false.
  isInit = true;
  CorvaneAdMgr::Instance()->Init();
  RequestAds();
}

void GameAdManager::RequestAds() {
  if (!isInit) {
    engine::Debug::LogError("GameAdManager is not init, return");
    return;
  }
  FetchAdConfig();
  engine::Debug::Log("GameAdManager RequestAds");
  CorvaneAdMgr* mgr = CorvaneAdMgr::Instance();
  mgr->GetBannerPlugin()->SetBannerLayout(CorvaneAdBannerGravity::BOTTOM, 320, 50);
  mgr->GetBannerPlugin()->RequestBanner();
  mgr->GetInstPlugin()->RequestInterstitial();
  mgr->GetRewardPlugin()->RequestReward();
}

void GameAdManager::FetchAdConfig() {
  std::string channel = CorvaneTrackerMgr::Instance()->GetChannelID();
  std::string bundle = BUNDLE_ID;
  VeltoAdAdc::FetchVeltoAdcInfo(
      bundle, channel,
      [bundle, channel](const WebAdInfo& info) {
        std::optional<int> count = ParseShowRate(info.cfg_show_rate);
        // Unparseable, zero and negative rates leave the current threshold as it is, so a fetch
        // can only store a positive one.
        if (!count || *count <= 0) return;
        engine::Debug::LogWarning(
            Format("[FetchAdConfig] fetch adc info, inst count :{0}, bundleID:{1}, channelID:{2}",
                   std::to_string(*count), bundle, channel));
        mDefaultInstCounter = *count;
      },
      [](const std::string& message) {
        engine::Debug::LogError("[FetchAdConfig] ERROR " + message);
      });
}

void GameAdManager::ShowBanner() {
  engine::Debug::Log("[GameAdManager]Show Banner ad");
  CorvaneAdMgr::Instance()->GetBannerPlugin()->ShowBanner();
}

void GameAdManager::RemoveBanner() {
  engine::Debug::Log("[GameAdManager]Remove Banner ad");
  CorvaneAdMgr::Instance()->GetBannerPlugin()->HideBanner();
}

void GameAdManager::HideBannerForSeconds(int seconds) {
  engine::Debug::Log("Hide Banner ad");
  StartCoroutine(HideBannerRoutine(seconds));
}

engine::Routine GameAdManager::HideBannerRoutine(int seconds) {
  co_await engine::NextFrame{};
  CorvaneAdMgr::Instance()->GetBannerPlugin()->HideBanner();
  co_await engine::WaitForSeconds{static_cast<float>(seconds)};
  // One second on top of the requested time: HideBannerForSeconds(30) shows the banner again about
  // 31 seconds after hiding it.
  co_await engine::WaitForSeconds{1};
  CorvaneAdMgr::Instance()->GetBannerPlugin()->ShowBanner();
}

void GameAdManager::ShowInterstitial() {
  if (!isInit) {
    engine::Debug::Log("GameAdManager is not init, return");
    return;
  }
  engine::Debug::Log("Show Interstitial ad");
  // Empty callbacks: the game is not told whether the interstitial was shown.
  CorvaneAdMgr::Instance()->GetInstPlugin()->ShowInterstitial([] {}, [] {});
}

void GameAdManager::ShowVideo(AdCallback tempSuccessAction, AdCallback failAction) {
  engine::Debug::Log("Show video ad");
  CorvaneAdTemplate* plugin = CorvaneAdMgr::Instance()->GetRewardPlugin();
  if (plugin->IsVideoAdAvaliable()) {
    // The caller's success callback runs first, then portrait is recorded as the requested
    // orientation. The fail callback goes to the plugin unwrapped.
    plugin->ShowRewardAd(
        [success = std::move(tempSuccessAction)] {
          RunCallback(success);
          requestedOrientation_ = engine::Screen::Orientation::Portrait;
        },
        std::move(failAction));
    return;
  }
  CVCoreUtils::ShowAlertDialog("网络错误", "暂时无法显示广告，请稍后重试");
  // failAction is still intact here, since it is moved from only in the branch that returns.
  RunCallback(failAction);
}

bool GameAdManager::getRewardOK() {
  return CorvaneAdMgr::Instance()->GetRewardPlugin()->IsVideoAdAvaliable();
}

void GameAdManager::Dump(engine::Json& out) const {
  out["isInit"] = isInit;
  out["InstCounter"] = mDefaultInstCounter.get();
}

}  // namespace corvane
