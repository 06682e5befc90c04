// velto_rec.cpp: the framework start-up sequence, the launch counter and the refocus notice.
#include "framework/core/velto_rec.h"

#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/world.h"
#include "framework/ads/game_ad_manager.h"
#include "framework/core/corvane_app_rate.h"
#include "framework/core/corvane_system.h"
#include "framework/core/cv_app_state.h"
#include "framework/core/game_consts.h"
#include "framework/persistence/xplayer_prefs.h"
#include "framework/promo/simple_webview.h"
#include "framework/tracking/corvane_tracker_mgr.h"

namespace corvane {

engine::Ref<VeltoRec> VeltoRec::_rec;
engine::PerRunValue<std::int32_t> VeltoRec::app_start_times{0};
engine::PerRunValue<std::function<void()>> VeltoRec::closeCallback_;

namespace {
// One line per start-up step, so the order can be read from the log.
void Step(const char* what) {
  engine::Debug::Log(std::string("[VeltoRec]start ") + what);
}
}  // namespace

VeltoRec* VeltoRec::Instance() {
  if (!_rec) {
    _rec = engine::World::Get().FindObjectOfType<VeltoRec>();
    if (!_rec) engine::Debug::LogError("VeltoRecis nothing");
  }
  return _rec.get();
}

void VeltoRec::Awake() {
  // A copy from a reloaded first scene takes its whole object with it and starts nothing.
  if (Instance() != this) {
    engine::Destroy(gameObject());
    return;
  }
  _rec = this;
  engine::DontDestroyOnLoad(gameObject());

  Step("CorvaneSystem.InitAllSystem");
  CorvaneSystem::InitAllSystem();
  Step("XPlayerPrefs.Init");
  XPlayerPrefs::Init();
  Step("CorvaneAppRate.Init");
  CorvaneAppRate::Init();
  Step("TryRateStars");
  StartCoroutine(TryRateStars());
  Step("CVAppState.BindEvent_OnGameIsFocused");
  // Through a handle: the app state outlives this object in tests that drop the world.
  CVAppState::Instance()->BindEvent_OnGameIsFocused(
      [self = engine::Ref<VeltoRec>(this)] {
        if (auto* rec = self.get()) rec->OnGameRefocused();
      },
      kRefocusName);
  Step("GameAdManager.Init");
  GameAdManager::Instance()->Init();
}

engine::Routine VeltoRec::TryRateStars() {
  // Offline launches are neither counted nor prompted.
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
    co_return;
  co_await engine::WaitForSeconds{kCountDelaySeconds};

  // Widened so a stored count at the top of the range cannot overflow; it is clamped below.
  const std::int64_t counted = std::int64_t(XPlayerPrefs::GetInt(kLaunchKey, 0)) + 1;
  app_start_times = counted > kMaxLaunchCount ? kMaxLaunchCount + 1 : std::int32_t(counted);
  ShowVeltoAd();
  if (app_start_times >= kFirstPromptLaunch && app_start_times <= kLastPromptLaunch)
    CorvaneAppRate::ShowRateApp();
  if (app_start_times > kMaxLaunchCount) app_start_times = kMaxLaunchCount;
  XPlayerPrefs::SetInt(kLaunchKey, app_start_times);
  XPlayerPrefs::Save();
  engine::Debug::Log("app start times" + std::to_string(app_start_times));
}

void VeltoRec::ShowVeltoAd() {
  const std::string channel = CorvaneTrackerMgr::Instance()->GetChannelID();
  if (!closeCallback_.get()) closeCallback_ = [] {};
  SimpleWebview::ShowWebviewInformation(GameConsts::BUNDLE_ID, channel,
                                        engine::Application::platform(), closeCallback_.get());
}

void VeltoRec::OnGameRefocused() {
  ++count;
  if (count >= 2 && !isShownAd && !engine::Application::isEditor()) {
    engine::Debug::Log("OnGameRefocused");
    isShownAd = true;
  }
}

void VeltoRec::Dump(engine::Json& out) const {
  out["app_start_times"] = app_start_times.get();
  out["count"] = count;
  out["isShownAd"] = isShownAd;
}

}  // namespace corvane
