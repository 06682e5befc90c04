// mobile_ads.cpp: the simulated AdMob SDK: seeded loads, creatives and main-loop events.
#include "services/ads_sdk/mobile_ads.h"

#include <utility>

#include "engine/context.h"
#include "engine/log.h"
#include "services/stores.h"

namespace services::ads_sdk {
namespace {

// Simulates loading, showing and closing of banners, interstitials and a single rewarded video.
// LoadAd takes an outcome and delay from SdkLoop, and a timer later stores the result and raises
// the loaded or failed event. A banner is drawn as soon as it loads, while the other two wait for
// Show. Opening and closing events are posted to the loop, so they follow the call that caused
// them. Weak pointers, tickets and state checks stop late callbacks from acting on an advert that
// has moved on.
struct SdkState {
  std::string appId;
  int initCount = 0;
  std::uint32_t serial = 0;
};
SdkState& sdk() {
  return engine::PerRun<SdkState>();
}

void Log(const std::string& line) {
  engine::Debug::Log("[MobileAdsSdk]" + line);
}

std::string SizeText(AdSize s) {
  switch (s.kind) {
    case AdSize::Kind::Smart:
      return "smart banner";
    case AdSize::Kind::MediumRectangle:
      return "300x250";
    case AdSize::Kind::Standard:
      break;
  }
  // Only Standard leaves the switch, so the default banner reads "320x50".
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

BannerDp ToDp(AdSize s) {
  // A smart banner passes 0 by 0 through unchanged, leaving its size to the drawing side.
  return {float(s.width), float(s.height)};
}

}  // namespace

// --- MobileAds

void MobileAds::Initialize(const std::string& appId) {
  sdk().appId = appId;
  // A repeated call replaces the app id and is counted again; the loads below do not check either
  // value.
  ++sdk().initCount;
  SdkLoop::Layer();
  Log("initialize, app id " + appId);
}
const std::string& MobileAds::appId() {
  return sdk().appId;
}
int MobileAds::initializeCount() {
  return sdk().initCount;
}

// --- BannerView

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position), serial_(++sdk().serial) {}

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size,
                                               AdPosition position) {
  Log("banner created " + adUnitId + " " + SizeText(size) +
      (position == AdPosition::Top ? " top" : " bottom"));
  // The constructor is private, which rules out make_shared. Shared ownership is required because
  // LoadAd and Open call weak_from_this.
  return std::shared_ptr<BannerView>(new BannerView(std::move(adUnitId), size, position));
}

BannerView::~BannerView() {
  if (!destroyed_) {
    SdkLoop::Cancel(timer_);
    TestCreatives::Remove(creative_.get());
  }
  // Destroy leaves an open landing page alone, so the page is removed here whether or not Destroy
  // has run.
  TestCreatives::Remove(landing_.get());
}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  ++loads_;
  SdkLoop::Cancel(timer_);  // a newer request supersedes one still loading
  // The ticket backs up the cancelled timer: a result from request 1 that arrives after request 2
  // fails the comparison in Finish.
  std::uint64_t ticket = ++ticket_;
  LoadResult r = SdkLoop::NextLoad();
  Log("banner load " + unitId_);
  if (r.outcome == LoadOutcome::Pending) return;
  // A weak pointer keeps a waiting timer from holding the banner alive after its owner drops it.
  std::weak_ptr<BannerView> self = weak_from_this();
  timer_ = SdkLoop::After(r.delaySeconds, [self, ticket, r] {
    if (auto b = self.lock()) b->Finish(ticket, r);
  });
}

void BannerView::Finish(std::uint64_t ticket, const LoadResult& r) {
  if (destroyed_ || ticket != ticket_) return;
  timer_ = 0;
  // A failed load leaves creative_ untouched, so an advert from an earlier load stays on screen.
  if (r.outcome == LoadOutcome::Fail) {
    Log("banner failed to load " + unitId_ + ": " + r.message);
    OnAdFailedToLoad.Raise(r.message);
    return;
  }
  // Numbers the adverts that loaded, not the requests; the second one is captioned "#2" even if a
  // failure came between.
  ++shown_;
  std::weak_ptr<BannerView> self = weak_from_this();
  auto* obj = TestCreatives::ShowBanner(
      "AdMobBanner" + std::to_string(serial_), ToDp(size_), position_ == AdPosition::Top,
      "Test Ad  " + SizeText(size_) + "  #" + std::to_string(shown_), [self] {
        if (auto b = self.lock()) b->Open();
      });
  creative_ = obj;
  Log("banner loaded " + unitId_);
  // Raised last, so a handler already finds the creative in place.
  OnAdLoaded.Raise();
}

void BannerView::Open() {
  // opened_ stays set while the landing page is up, so further taps on the banner are ignored.
  if (destroyed_ || opened_) return;
  opened_ = true;
  Log("banner opened " + unitId_);
  std::weak_ptr<BannerView> self = weak_from_this();
  SdkLoop::Post([self] {
    if (auto b = self.lock(); b && !b->destroyed_) b->OnAdOpening.Raise();
  });
  // The advertiser's page; coming back from it closes the advert.
  landing_ =
      TestCreatives::ShowFullScreen("AdMobLandingPage", "Advertiser", "Test landing page", [self] {
        if (auto b = self.lock()) b->CloseLanding();
      });
}

void BannerView::CloseLanding() {
  // destroyed_ is not tested here, so the page can still be closed after Destroy; the posted
  // callback then withholds OnAdClosed.
  if (!opened_) return;
  opened_ = false;
  TestCreatives::Remove(landing_.get());
  landing_ = nullptr;
  Log("banner closed " + unitId_);
  std::weak_ptr<BannerView> self = weak_from_this();
  SdkLoop::Post([self] {
    if (auto b = self.lock(); b && !b->destroyed_) b->OnAdClosed.Raise();
  });
}

bool BannerView::visible() const {
  return !destroyed_ && creative_.get() != nullptr;
}

void BannerView::Destroy() {
  if (destroyed_) return;
  // Set first and for good: later LoadAd calls return at once, and opening or closing events still
  // queued are not raised.
  destroyed_ = true;
  SdkLoop::Cancel(timer_);
  TestCreatives::Remove(creative_.get());
  creative_ = nullptr;
  Log("banner destroyed " + unitId_);
}

// --- InterstitialAd

InterstitialAd::InterstitialAd(std::string unitId)
    : unitId_(std::move(unitId)), serial_(++sdk().serial) {}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

InterstitialAd::~InterstitialAd() {
  SdkLoop::Cancel(timer_);
  TestCreatives::Remove(creative_.get());
}

void InterstitialAd::LoadAd(const AdRequest&) {
  // Nothing returns the state to Idle. After a failure, a close or Destroy, another advert needs a
  // new object.
  if (state_ != State::Idle) return;  // one advert per interstitial object
  state_ = State::Loading;
  LoadResult r = SdkLoop::NextLoad();
  Log("interstitial load " + unitId_);
  if (r.outcome == LoadOutcome::Pending) return;
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  timer_ = SdkLoop::After(r.delaySeconds, [self, r] {
    auto ad = self.lock();
    if (!ad || ad->state_ != State::Loading) return;
    ad->timer_ = 0;
    if (r.outcome == LoadOutcome::Fail) {
      ad->state_ = State::Used;
      Log("interstitial failed to load " + ad->unitId_ + ": " + r.message);
      ad->OnAdFailedToLoad.Raise(r.message);
    } else {
      // The state changes before the event is raised, so a handler may call Show straight from
      // OnAdLoaded.
      ad->state_ = State::Loaded;
      Log("interstitial loaded " + ad->unitId_);
      ad->OnAdLoaded.Raise();
    }
  });
}

void InterstitialAd::Show() {
  if (state_ != State::Loaded) return;
  state_ = State::Showing;
  Log("interstitial shown " + unitId_);
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  creative_ = TestCreatives::ShowFullScreen("AdMobInterstitial", "Test Ad",
                                            "Interstitial\n" + unitId_, [self] {
                                              if (auto ad = self.lock()) ad->Close();
                                            });
  SdkLoop::Post([self] {
    // The state is tested again when the post runs; an advert closed or destroyed by then raises
    // no opening event.
    if (auto ad = self.lock(); ad && ad->state_ == State::Showing) ad->OnAdOpening.Raise();
  });
}

void InterstitialAd::Close() {
  if (state_ != State::Showing) return;
  state_ = State::Used;
  TestCreatives::Remove(creative_.get());
  creative_ = nullptr;
  Log("interstitial closed " + unitId_);
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  SdkLoop::Post([self] {
    // Used is the normal state here. Only a Destroy between closing and this callback suppresses
    // the event.
    if (auto ad = self.lock(); ad && ad->state_ != State::Destroyed) ad->OnAdClosed.Raise();
  });
}

void InterstitialAd::Destroy() {
  if (state_ == State::Destroyed) return;
  // Destroying an advert on screen removes it without OnAdClosed, because Close is bypassed.
  state_ = State::Destroyed;
  SdkLoop::Cancel(timer_);
  TestCreatives::Remove(creative_.get());
  creative_ = nullptr;
}

// --- RewardBasedVideoAd

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  auto& v = engine::PerRun<std::unique_ptr<RewardBasedVideoAd>>();
  if (!v) v.reset(new RewardBasedVideoAd());
  return *v;
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
  // Only Idle passes. Failure and closing both lead back to Idle, so this object can be loaded
  // repeatedly, unlike an interstitial. A pending outcome leaves it in Loading, and later requests
  // are ignored.
  if (state_ == State::Loading || state_ == State::Showing || state_ == State::Loaded) return;
  unitId_ = adUnitId;
  ++loads_;
  state_ = State::Loading;
  std::uint64_t ticket = ++ticket_;
  LoadResult r = SdkLoop::NextLoad();
  Log("rewarded video load " + unitId_);
  if (r.outcome == LoadOutcome::Pending) return;
  timer_ = SdkLoop::After(r.delaySeconds, [this, ticket, r] {
    if (ticket != ticket_ || state_ != State::Loading) return;
    timer_ = 0;
    if (r.outcome == LoadOutcome::Fail) {
      state_ = State::Idle;
      Log("rewarded video failed to load " + unitId_ + ": " + r.message);
      OnAdFailedToLoad.Raise(r.message);
    } else {
      state_ = State::Loaded;
      Log("rewarded video loaded " + unitId_);
      OnAdLoaded.Raise();
    }
  });
}

void RewardBasedVideoAd::Show() {
  if (state_ != State::Loaded) return;
  state_ = State::Showing;
  remaining_ = kVideoSeconds;
  // The new ticket ties the close button, the opening event and the ticks to this showing; those
  // left from an earlier one no longer match.
  std::uint64_t ticket = ++ticket_;
  Log("rewarded video shown " + unitId_);
  creative_ = TestCreatives::ShowFullScreen("AdMobRewardedVideo", "Test Video",
                                            "Reward in " + std::to_string(remaining_) + " s",
                                            [this, ticket] {
                                              if (ticket == ticket_) Close();
                                            });
  SdkLoop::Post([this, ticket] {
    if (ticket == ticket_ && state_ == State::Showing) OnAdOpening.Raise();
  });
  timer_ = SdkLoop::After(1.0, [this, ticket] { Tick(ticket); });
}

void RewardBasedVideoAd::Tick(std::uint64_t ticket) {
  if (ticket != ticket_ || state_ != State::Showing) return;
  // From 5, four ticks show 4 to 1 and the fifth earns the reward. The state remains Showing until
  // the user closes the video.
  if (--remaining_ > 0) {
    TestCreatives::SetCaption(creative_.get(), "Reward in " + std::to_string(remaining_) + " s");
    timer_ = SdkLoop::After(1.0, [this, ticket] { Tick(ticket); });
    return;
  }
  timer_ = 0;
  TestCreatives::SetCaption(creative_.get(), "Reward earned");
  Log("rewarded video rewarded " + unitId_);
  OnAdRewarded.Raise();
}

void RewardBasedVideoAd::Close() {
  if (state_ != State::Showing) return;
  state_ = State::Idle;
  // Closing early cancels the next tick, so the countdown cannot reach the reward.
  SdkLoop::Cancel(timer_);
  timer_ = 0;
  TestCreatives::Remove(creative_.get());
  creative_ = nullptr;
  Log("rewarded video closed " + unitId_);
  // No ticket is checked, so the event is raised even if a new load has begun meanwhile. Capturing
  // this relies on the object living as long as the run.
  SdkLoop::Post([this] { OnAdClosed.Raise(); });
}

// --- test control

}  // namespace services::ads_sdk

void services::stores::MobileAds(engine::Context& c) {
  // Both per-run slots are created here; the video slot stays empty until Instance is first
  // called.
  c.Make<services::ads_sdk::SdkState>();
  c.Make<std::unique_ptr<services::ads_sdk::RewardBasedVideoAd>>();
}
