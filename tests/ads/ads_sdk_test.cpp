// ads_sdk_test.cpp: the mobile ads SDK and vendor bridge stand-ins: timing, outcomes,
// creatives on the overlay and events delivered on the main loop.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "engine/world.h"
#include "tests/ads/ads_sdk_fixture.h"

namespace {
using namespace services::ads_sdk;

struct Counts {
  int loaded = 0, failed = 0, opening = 0, closed = 0, rewarded = 0;
  std::string message;
};

// A template, because banner, interstitial and rewarded video share these four event names. The
// reward event belongs to the video alone, so the video test connects it itself.
template <class Ad>
void Watch(Ad& ad, Counts& c) {
  ad.OnAdLoaded += [&c] { ++c.loaded; };
  ad.OnAdFailedToLoad += [&c](const std::string& m) {
    ++c.failed;
    c.message = m;
  };
  ad.OnAdOpening += [&c] { ++c.opening; };
  ad.OnAdClosed += [&c] { ++c.closed; };
}

class MobileAdsTest : public adstest::AdsSdkTest {};

TEST_F(MobileAdsTest, BannerLoadsAfterItsDelayAndDrawsAStripOfItsSizeAtItsEdge) {
  struct Case {
    AdSize size;
    AdPosition position;
    float width, height;  // canvas units: 640 / 360 per dp
    float anchorY;
  };
  // The screen is 360 dp wide and the canvas 640 units, so one dp is about 1.78 units. A 320 x 50
  // dp banner becomes roughly 568.9 x 88.9 units.
  const float k = 640.0f / 360.0f;
  // An anchor of 0 ties the strip to the bottom edge and 1 to the top. The smart banner spans the
  // full 640 units whatever its nominal width.
  const Case cases[] = {
      {AdSize::Banner(), AdPosition::Bottom, 320 * k, 50 * k, 0},
      {AdSize::SmartBanner(), AdPosition::Top, 640, 50 * k, 1},  // 639 dp tall: 50 dp
      {AdSize::MediumRectangle(), AdPosition::Top, 300 * k, 250 * k, 1},
  };
  for (const Case& c : cases) {
    // Each case starts with fresh upper layers, so the failure rate and load delay from SetUp are
    // set again afterwards.
    engine::Context::Current().RestartUpperLayers();
    AdsTestControl::SetFailureRate(0);
    AdsTestControl::SetLoadDelay(kLoadSeconds, kLoadSeconds);
    auto banner = BannerView::Create("unit", c.size, c.position);
    Counts n;
    Watch(*banner, n);
    banner->LoadAd(AdRequest::Default());
    Step();
    EXPECT_EQ(n.loaded, 0) << "a load reports later, never inside the call";
    Advance(kLoadSeconds);
    ASSERT_EQ(n.loaded, 1);
    ASSERT_TRUE(banner->visible());
    const auto& r = banner->creative()->rect;
    EXPECT_NEAR(r.sizeDelta.x, c.width, 0.01);
    EXPECT_NEAR(r.sizeDelta.y, c.height, 0.01);
    EXPECT_EQ(r.anchorMin.y, c.anchorY);
    banner->Destroy();
    EXPECT_FALSE(banner->visible());
    Step();
  }
}

TEST_F(MobileAdsTest, QueuedOutcomesComeFirstThenTheSeededFailureRate) {
  // Loads take queued outcomes in the order they are started: a gets the failure, b the pending
  // one, and c finds the queue empty and falls back to the failure rate of 0, so it loads.
  AdsTestControl::NextLoadsFail(1, "Network error");
  AdsTestControl::NextLoadsPending(1);
  auto a = InterstitialAd::Create("a"), b = InterstitialAd::Create("b"),
       c = InterstitialAd::Create("c");
  Counts na, nb, nc;
  Watch(*a, na);
  Watch(*b, nb);
  Watch(*c, nc);
  a->LoadAd(AdRequest::Default());
  b->LoadAd(AdRequest::Default());
  c->LoadAd(AdRequest::Default());
  // Thirty times the load delay, long enough to show that b stays silent and is not merely late.
  Advance(30);
  EXPECT_EQ(na.failed, 1);
  EXPECT_EQ(na.message, "Network error");
  EXPECT_EQ(nb.loaded + nb.failed, 0) << "a pending load never reports";
  EXPECT_EQ(nc.loaded, 1);
  EXPECT_TRUE(c->IsLoaded());

  // With nothing queued, a rate of 1 makes the next load fail.
  AdsTestControl::SetFailureRate(1);
  auto d = InterstitialAd::Create("d");
  Counts nd;
  Watch(*d, nd);
  d->LoadAd(AdRequest::Default());
  Advance(kLoadSeconds);
  EXPECT_EQ(nd.failed, 1);
}

TEST_F(MobileAdsTest, TheSameSeedGivesTheSameDelaysAndOutcomes) {
  // Restarts the layers and seeds the engine's random before the first NextLoad, so the draws can
  // depend on the seed alone. Outcome and delay are kept as pairs, so a difference in either shows
  // up.
  auto draw = [this](std::uint64_t seed) {
    engine::Context::Current().RestartUpperLayers();
    AdsTestControl::SetFailureRate(0.5);
    engine::Random::InitState(seed);
    std::vector<std::pair<int, double>> out;
    for (int i = 0; i < 20; ++i) {
      LoadResult r = SdkLoop::NextLoad();
      out.emplace_back(int(r.outcome), r.delaySeconds);
    }
    return out;
  };
  auto first = draw(77);
  EXPECT_EQ(first, draw(77));
  EXPECT_NE(first, draw(78));
  // Drawing ads does not shift the game's own random stream.
  engine::Random::InitState(5);
  // This is the first number that seed 5 gives with no ads involved. Below, the restart and a
  // NextLoad come between seeding and drawing, and the number must be the same, so neither may use
  // up the game's stream.
  int expected = engine::Random::Range(0, 1000000);
  engine::Random::InitState(5);
  engine::Context::Current().RestartUpperLayers();
  SdkLoop::NextLoad();
  EXPECT_EQ(engine::Random::Range(0, 1000000), expected);
}

TEST_F(MobileAdsTest, InterstitialShowsOnceOpensOnTheNextFrameAndClosesByItsButton) {
  auto ad = InterstitialAd::Create("inst");
  Counts n;
  Watch(*ad, n);
  ad->Show();  // nothing loaded: nothing happens
  Step();
  EXPECT_EQ(Overlay("AdMobInterstitial"), nullptr);
  ad->LoadAd(AdRequest::Default());
  Advance(kLoadSeconds);
  ASSERT_TRUE(ad->IsLoaded());
  engine::Time::setTimeScale(0);  // a paused game does not hold the SDK
  ad->Show();
  // Show only queues the opening event; it arrives with the next frame.
  EXPECT_EQ(n.opening, 0);
  Step();
  EXPECT_EQ(n.opening, 1);
  auto* creative = Overlay("AdMobInterstitial");
  ASSERT_NE(creative, nullptr);
  EXPECT_FALSE(ad->IsLoaded());
  // Clicks the button on the advert itself instead of using PressClose. The advert leaves the
  // overlay within the click, but the closed event waits for the next frame.
  creative->Find("CloseButton")->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Overlay("AdMobInterstitial"), nullptr);
  EXPECT_EQ(n.closed, 0);
  Step();
  EXPECT_EQ(n.closed, 1);
  ad->Show();
  Step();
  EXPECT_EQ(n.opening, 1) << "an interstitial shows one advert";
  // Nothing is on screen after the refused second show, so there is nothing to close.
  EXPECT_FALSE(AdsTestControl::PressClose());
}

TEST_F(MobileAdsTest, RewardedVideoCountsDownAndCanBeClosedEarly) {
  auto& video = RewardBasedVideoAd::Instance();
  Counts n;
  Watch(video, n);
  video.OnAdRewarded += [&n] { ++n.rewarded; };
  video.LoadAd(AdRequest::Default(), "video");
  Advance(kLoadSeconds);
  ASSERT_TRUE(video.IsLoaded());
  video.Show();
  // Two seconds in, the caption must show the seconds left, not those already played.
  Advance(2.0);
  auto* caption = Overlay("AdMobRewardedVideo/Card/Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponent<engine::Text>()->text, "Reward in 3 s");
  ASSERT_TRUE(AdsTestControl::PressClose());
  Step();
  EXPECT_EQ(n.closed, 1);
  // Closing early gives no reward but still uses up the video, so it has to be loaded again before
  // the next show.
  EXPECT_EQ(n.rewarded, 0);
  EXPECT_FALSE(video.IsLoaded());

  video.LoadAd(AdRequest::Default(), "video");
  Advance(kLoadSeconds);
  video.Show();
  // The extra 0.1 s carries the run past the end of the video, where the reward is given. The
  // closed count still stands at 1 from the first video.
  Advance(RewardBasedVideoAd::kVideoSeconds + 0.1);
  EXPECT_EQ(n.rewarded, 1);
  EXPECT_EQ(Overlay("AdMobRewardedVideo/Card/Caption")->GetComponent<engine::Text>()->text,
            "Reward earned");
  EXPECT_EQ(n.closed, 1) << "the video stays until the player closes it";
}

TEST_F(MobileAdsTest, TappingABannerOpensTheAdvertiserPageAndComingBackClosesIt) {
  auto banner = BannerView::Create("unit", AdSize::Banner(), AdPosition::Bottom);
  Counts n;
  Watch(*banner, n);
  // A banner that has not loaded cannot be tapped.
  EXPECT_FALSE(AdsTestControl::PressOpen());
  banner->LoadAd(AdRequest::Default());
  Advance(kLoadSeconds);
  ASSERT_TRUE(AdsTestControl::PressOpen());
  Step();
  EXPECT_EQ(n.opening, 1);
  // For a banner, PressClose stands for returning from the advertiser's page, so the banner itself
  // stays visible.
  ASSERT_TRUE(AdsTestControl::PressClose());
  Step();
  EXPECT_EQ(n.closed, 1);
  EXPECT_TRUE(banner->visible());
}

TEST_F(MobileAdsTest, ANewerBannerLoadSupersedesOneStillLoading) {
  auto banner = BannerView::Create("unit", AdSize::Banner(), AdPosition::Bottom);
  Counts n;
  Watch(*banner, n);
  banner->LoadAd(AdRequest::Default());
  // The first load would report at 1.0 s, but at 0.5 s a second one replaces it and is due at 1.5
  // s. Time stops there with a single loaded event.
  Advance(kLoadSeconds / 2);
  banner->LoadAd(AdRequest::Default());
  Advance(kLoadSeconds);
  EXPECT_EQ(n.loaded, 1);
  EXPECT_EQ(banner->loadsRequested(), 2);
}

// --- vendor bridge

class Recorder : public engine::Component {
  // Records the names of the bridge's messages in the order they arrive and ignores their
  // argument.
  ENGINE_COMPONENT(Recorder)
 public:
  Recorder() {
    // The name is captured by value, so each handler pushes its own; the names are literals and
    // stay valid as long as the handlers.
    for (const char* m : {"onShowSuccessCallback", "onShowFailedCallback", "onADCompleteCallback",
                          "onADClickCallback", "onADCloseCallback", "onBannerLoadedCallback",
                          "onBannerShowCallback", "onBannerCloseCallback", "onBannerErrorCallback"})
      BindMethod(m, engine::MethodFn([this, m](const std::string&) { got.push_back(m); }));
  }
  std::vector<std::string> got;
};

class HostBridgeTest : public adstest::AdsSdkTest {
 protected:
  Recorder* rec = nullptr;
  HostBridge& bridge = HostBridge::GetInstance();
  void SetUp() override {
    AdsSdkTest::SetUp();
    // The bridge addresses its messages to an object with exactly this name, so the recorder has
    // to sit on it.
    rec = engine::CreateObject("CVADHostMgr")->AddComponent<Recorder>();
  }
};

TEST_F(HostBridgeTest, FullScreenAdvertsAnswerByNameAndReloadAfterClosing) {
  bridge.initialize();
  // Initializing has only started the loads, so this show is answered with a failure on the next
  // frame.
  bridge.showInterstitialAd();  // still loading
  Step();
  EXPECT_EQ(rec->got, std::vector<std::string>{"onShowFailedCallback"});
  Advance(kLoadSeconds);
  rec->got.clear();
  bridge.showInterstitialAd();
  Step();
  ASSERT_NE(Overlay("CVADInterstitial"), nullptr);
  ASSERT_TRUE(AdsTestControl::PressClose());
  Step();
  EXPECT_EQ(rec->got, (std::vector<std::string>{"onShowSuccessCallback", "onADCloseCallback"}));
  // Closing starts a new load, which takes another second before the advert is ready again.
  EXPECT_FALSE(bridge.interstitialReady());
  Advance(kLoadSeconds);
  EXPECT_TRUE(bridge.interstitialReady());

  rec->got.clear();
  bridge.showVideoAd();
  // Six seconds let the video run to its end, so the complete message comes before the close
  // message.
  Advance(6);
  AdsTestControl::PressClose();
  Step();
  EXPECT_EQ(rec->got, (std::vector<std::string>{"onShowSuccessCallback", "onADCompleteCallback",
                                                "onADCloseCallback"}));
}

TEST_F(HostBridgeTest, BannerFollowsTheGravityAndReportsShowAndClose) {
  bridge.initialize();
  // Call finds the method by name and takes its argument as text. An unknown name or text that is
  // not a number makes it return false, as the last two checks show.
  ASSERT_TRUE(bridge.Call("setBannerLayoutGravity", "48"));
  EXPECT_TRUE(bridge.bannerTop());
  bridge.showBannerAd();
  Advance(kLoadSeconds);
  ASSERT_NE(Overlay("CVADBanner"), nullptr);
  EXPECT_EQ(Overlay("CVADBanner")->rect.anchorMin.y, 1);
  // Moving a banner that is already up loads it again at the new edge. That is why the list below
  // has a second loaded and show pair with no close between them.
  bridge.setBannerLayoutGravity(87);
  Advance(kLoadSeconds);
  EXPECT_EQ(Overlay("CVADBanner")->rect.anchorMin.y, 0);
  EXPECT_NEAR(Overlay("CVADBanner")->rect.sizeDelta.x, 640, 0.01) << "87 fills the width";
  bridge.hideBannerAd();
  Step();
  EXPECT_EQ(Overlay("CVADBanner"), nullptr);
  EXPECT_EQ(rec->got, (std::vector<std::string>{"onBannerLoadedCallback", "onBannerShowCallback",
                                                "onBannerLoadedCallback", "onBannerShowCallback",
                                                "onBannerCloseCallback"}));
  EXPECT_FALSE(bridge.Call("noSuchMethod"));
  EXPECT_FALSE(bridge.Call("setBannerLayoutGravity", "top"));
}

TEST_F(HostBridgeTest, AMessageWithoutItsReceiverIsLoggedNotLost) {
  // With the receiver gone, the answer to showVideoAd has nowhere to go, and the engine logs the
  // missing object.
  engine::DestroyImmediate(rec->gameObject());
  bridge.showVideoAd();
  Step();
  EXPECT_EQ(CountLogs("SendMessage: object CVADHostMgr not found!"), 1);
}

}  // namespace
