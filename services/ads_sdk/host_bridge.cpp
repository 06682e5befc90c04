// host_bridge.cpp: the simulated vendor ad SDK: self-loading adverts, creatives, and answers
// sent by name to "CVADHostMgr" on the main loop.
#include "services/ads_sdk/host_bridge.h"

#include <cstdlib>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/world.h"
#include "services/ads_sdk/test_creatives.h"
#include "services/android/java_bridge.h"
#include "services/stores.h"

namespace services::ads_sdk {
namespace {

// Simulates an ad SDK that preloads an interstitial and a video, shows them and a banner on
// request, and reports back in named messages. Requests arrive by name through Call or directly;
// each load takes its outcome and delay from SdkLoop, and TestCreatives draws the result.
// Interstitial, video and test panel share the fullScreen_ handle, so they exclude one another.
// Closing an interstitial or video starts its next load. Until initialize has run, a request for
// an advert is answered with a failure message.
void Log(const std::string& line) {
  engine::Debug::Log("[HostBridge]" + line);
}

// Gravity is a bit field. 48 is 0x30, so masking with 0x70 gives kTop; 87 is 0x57, which masks to
// 0x50 and puts the banner at the bottom.
constexpr std::int32_t kVerticalMask = 0x70;
constexpr std::int32_t kTop = 0x30;
constexpr std::int32_t kFillHorizontal = 0x07;
constexpr int kVideoSeconds = 5;

}  // namespace

HostBridge& HostBridge::GetInstance() {
  // The per-run slot starts empty and is filled on first use, so later calls in the same run reach
  // the same state.
  auto& bridge = engine::PerRun<std::unique_ptr<HostBridge>>();
  if (!bridge) bridge.reset(new HostBridge());
  return *bridge;
}

// True means the name was dispatched, not that an advert appeared; that answer comes later as a
// message. Only setBannerLayoutGravity reads intArg.
bool HostBridge::Call(const std::string& method, const std::string& intArg) {
  if (method == "initialize")
    initialize();
  else if (method == "enableDebugOutput")
    enableDebugOutput();
  else if (method == "showInterstitialAd")
    showInterstitialAd();
  else if (method == "showVideoAd")
    showVideoAd();
  else if (method == "showTestPanel")
    showTestPanel();
  else if (method == "showBannerAd")
    showBannerAd();
  else if (method == "hideBannerAd")
    hideBannerAd();
  else if (method == "setBannerLayoutGravity") {
    char* end = nullptr;
    long g = std::strtol(intArg.c_str(), &end, 10);
    // The whole text has to be a number: "48" ends at the terminator, "48px" stops at 'p' and is
    // refused. Empty text needs its own test because strtol also stops at the terminator there.
    if (intArg.empty() || *end != '\0') return false;
    setBannerLayoutGravity(std::int32_t(g));
  } else {
    return false;
  }
  return true;
}

void HostBridge::initialize() {
  Log("initialize");
  // A repeated call must not restart loads or overwrite a slot that is Ready or Showing.
  if (initialized_) return;
  initialized_ = true;
  Load(inst_, "interstitial");
  Load(video_, "video");
}

void HostBridge::enableDebugOutput() {
  debug_ = true;
  Log("enableDebugOutput");
}

void HostBridge::Load(Slot& slot, const char* what) {
  slot = Slot::Loading;
  LoadResult r = SdkLoop::NextLoad();
  if (debug_) Log(std::string("load ") + what);
  // A pending outcome sets no timer, so the slot stays Loading and show requests for it keep
  // failing.
  if (r.outcome == LoadOutcome::Pending) return;
  // The callbacks carry this flag and pick the slot again when they run. `what` is kept as a bare
  // pointer, so callers must pass text that outlives the delay, such as a literal.
  bool video = &slot == &video_;
  std::uint64_t gen = generation_;
  SdkLoop::After(r.delaySeconds, [this, video, gen, r, what] {
    Slot& s = video ? video_ : inst_;
    if (gen != generation_ || s != Slot::Loading) return;
    if (r.outcome == LoadOutcome::Fail) {
      s = Slot::Empty;
      Log(std::string(what) + " failed to load: " + r.message);
      // The vendor SDK keeps trying by itself.
      SdkLoop::After(kRetrySeconds, [this, video, gen, what] {
        Slot& again = video ? video_ : inst_;
        // The retry runs only if the slot is still Empty. A retry that fails schedules another one
        // the same way.
        if (gen == generation_ && again == Slot::Empty) Load(again, what);
      });
      return;
    }
    s = Slot::Ready;
    Log(std::string(what) + " ready");
  });
}

void HostBridge::Send(const std::string& method, const std::string& arg) {
  // The message is posted, so the calling method finishes its state changes before the receiver
  // hears of them.
  std::uint64_t gen = generation_;
  // Java's messages reach the scene on the main loop, through the engine's message route.
  SdkLoop::Post([this, gen, method, arg] {
    if (gen == generation_) android::SendMessageToObject(kReceiver, method, arg);
  });
}

void HostBridge::showInterstitialAd() {
  Log("showInterstitialAd");
  // Anything in fullScreen_ blocks the advert, including the test panel, and gives the same "not
  // ready" answer.
  if (!initialized_ || inst_ != Slot::Ready || fullScreen_) {
    Send("onShowFailedCallback", "interstitial not ready");
    return;
  }
  inst_ = Slot::Showing;
  fullScreen_ =
      TestCreatives::ShowFullScreen("CVADInterstitial", "Test Ad", "Corvane ad SDK\nInterstitial",
                                    [this] { CloseFullScreen(false); });
  Send("onShowSuccessCallback", "interstitial");
}

void HostBridge::showVideoAd() {
  Log("showVideoAd");
  if (!initialized_ || video_ != Slot::Ready || fullScreen_) {
    Send("onShowFailedCallback", "video not ready");
    return;
  }
  video_ = Slot::Showing;
  videoLeft_ = kVideoSeconds;
  // Each showing gets its own number, and closing raises it again. If the first video is closed
  // early, session_ goes from 1 to 2 and the tick still waiting with 1 does nothing.
  std::uint64_t session = ++session_;
  fullScreen_ = TestCreatives::ShowFullScreen("CVADVideo", "Test Video",
                                              "Reward in " + std::to_string(videoLeft_) + " s",
                                              [this] { CloseFullScreen(true); });
  Send("onShowSuccessCallback", "video");
  SdkLoop::After(1.0, [this, session, gen = generation_] {
    if (gen == generation_) VideoTick(session);
  });
}

void HostBridge::VideoTick(std::uint64_t session) {
  if (session != session_ || video_ != Slot::Showing) return;
  // Starting from 5, the ticks after seconds one to four show 4, 3, 2 and 1; the fifth reaches 0
  // and sends the completion message. A video closed before that sends only the close message.
  if (--videoLeft_ > 0) {
    TestCreatives::SetCaption(fullScreen_.get(), "Reward in " + std::to_string(videoLeft_) + " s");
    SdkLoop::After(1.0, [this, session, gen = generation_] {
      if (gen == generation_) VideoTick(session);
    });
    return;
  }
  TestCreatives::SetCaption(fullScreen_.get(), "Reward earned");
  Send("onADCompleteCallback", "video");
}

void HostBridge::CloseFullScreen(bool video) {
  TestCreatives::Remove(fullScreen_.get());
  fullScreen_ = nullptr;
  ++session_;
  Log(video ? "video closed" : "interstitial closed");
  Send("onADCloseCallback", video ? "video" : "interstitial");
  Slot& slot = video ? video_ : inst_;
  // Load moves the slot from Showing to Loading, so an advert is used once and the next show
  // request has to wait for a new one.
  Load(slot, video ? "video" : "interstitial");
}

void HostBridge::showTestPanel() {
  Log("showTestPanel");
  if (fullScreen_) return;
  // The status is a snapshot taken on opening; loads that finish while the panel is up do not
  // change it.
  std::string status = std::string("interstitial: ") +
                       (inst_ == Slot::Ready ? "ready" : "not ready") +
                       "\nvideo: " + (video_ == Slot::Ready ? "ready" : "not ready") +
                       "\nbanner gravity: " + std::to_string(gravity_);
  fullScreen_ = TestCreatives::ShowFullScreen("CVADTestPanel", "Ad SDK test panel", status, [this] {
    TestCreatives::Remove(fullScreen_.get());
    fullScreen_ = nullptr;
  });
}

void HostBridge::setBannerLayoutGravity(std::int32_t gravity) {
  Log("setBannerLayoutGravity " + std::to_string(gravity));
  gravity_ = gravity;
  top_ = (gravity & kVerticalMask) == kTop;
  if (banner_) {  // a banner on screen moves at once
    TestCreatives::Remove(banner_.get());
    // The handle is cleared first because showBannerAd would otherwise take the banner as still
    // shown and only repeat its message. The replacement goes through a new load with its own
    // delay and outcome.
    banner_ = nullptr;
    showBannerAd();
  }
}

void HostBridge::showBannerAd() {
  Log("showBannerAd");
  if (!initialized_) {
    Send("onBannerErrorCallback", "not initialized");
    return;
  }
  if (banner_) {
    Send("onBannerShowCallback", "banner");
    return;
  }
  // A request made during a load is dropped without a message; the load under way will answer.
  // After a pending outcome the flag stays set until hideBannerAd clears it.
  if (bannerLoading_) return;
  bannerLoading_ = true;
  LoadResult r = SdkLoop::NextLoad();
  if (r.outcome == LoadOutcome::Pending) return;
  SdkLoop::After(r.delaySeconds, [this, r, gen = generation_] {
    if (gen != generation_ || !bannerLoading_) return;
    bannerLoading_ = false;
    if (r.outcome == LoadOutcome::Fail) {
      Log("banner failed to load: " + r.message);
      Send("onBannerErrorCallback", r.message);
      return;
    }
    // Position and width are read when the load ends, so a gravity set meanwhile counts. 87 has
    // all three low bits set and gives width 0, the full width; 48 has none and gives 320.
    BannerDp dp{(gravity_ & kFillHorizontal) == kFillHorizontal ? 0.0f : 320.0f, 50};
    banner_ = TestCreatives::ShowBanner("CVADBanner", dp, top_, "Test Ad  Corvane ad SDK",
                                        [this] { Send("onADClickCallback", "banner"); });
    Log(std::string("banner shown at the ") + (top_ ? "top" : "bottom"));
    Send("onBannerLoadedCallback", "banner");
    Send("onBannerShowCallback", "banner");
  });
}

void HostBridge::hideBannerAd() {
  Log("hideBannerAd");
  // Clearing the flag makes a load still under way discard its result. The close message is sent
  // only if a banner was on screen.
  bannerLoading_ = false;
  if (!banner_) return;
  TestCreatives::Remove(banner_.get());
  banner_ = nullptr;
  Send("onBannerCloseCallback", "banner");
}

}  // namespace services::ads_sdk

void services::stores::HostBridge(engine::Context& c) {
  // Registers the empty per-run slot that GetInstance fills.
  c.Make<std::unique_ptr<services::ads_sdk::HostBridge>>();
}
