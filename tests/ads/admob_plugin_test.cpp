// admob_plugin_test.cpp: the AdMob plug-in: id checks, banner layout and life, interstitial
// reloads with the shared budget, and which closes count as a success.
#include <gtest/gtest.h>

#include "framework/ads/corvane_admob_ad.h"
#include "tests/ads/ads_framework_fixture.h"

namespace {
using namespace corvane;
namespace sdk = services::ads_sdk;

class AdmobPluginTest : public adstest::AdsFrameworkTest {
 protected:
  CorvaneAdmobAd* Plugin(const std::string& ids = adstest::kAdmobIds) {
    Configure(3, 3, 3, ids);
    auto* p = dynamic_cast<CorvaneAdmobAd*>(Selector()->GetInstPlugin());
    EXPECT_NE(p, nullptr);
    return p;
  }
  // The match is on the whole log line, so the argument must hold everything after the prefix,
  // unit id included: "interstitial load inst" ends in the id "inst" from kAdmobIds.
  int Loads(const std::string& what) const { return CountLogs("[MobileAdsSdk]" + what); }

  int ok = 0, failed = 0;
  AdCallback onOk = [this] { ++ok; };
  AdCallback onFail = [this] { ++failed; };
};

// The id "0" counts as no id at all, so Init stops before it reaches the SDK or writes its log
// line, and later requests create no ad objects.
TEST_F(AdmobPluginTest, AnAppIdOfZeroLeavesThePluginInert) {
  auto* p =
      Plugin(R"({"admob.appid": "0", "admob.banner": "b", "admob.inst": "i", "admob.video": "v"})");
  p->Init();
  EXPECT_FALSE(p->initialized());
  EXPECT_EQ(sdk::MobileAds::initializeCount(), 0);
  EXPECT_EQ(CountLogs("CorvaneAdmobAd::Init()"), 0);
  p->RequestBanner();
  p->ShowBanner();
  p->RequestInterstitial();
  p->RequestReward();
  EXPECT_EQ(p->banner(), nullptr);
  EXPECT_EQ(p->interstitial(), nullptr);
  EXPECT_FALSE(p->IsVideoAdAvaliable());
  p->ShowInterstitial(onOk, onFail);
  p->ShowRewardAd(onOk, onFail);
  // No frame runs between the shows and this check, so both failure callbacks must have run inside
  // the calls.
  EXPECT_EQ(failed, 2) << "both shows fail at once";
  EXPECT_EQ(ok, 0);
}

TEST_F(AdmobPluginTest, EachMissingUnitIdDisablesOnlyItsKind) {
  // Each row pairs an id text with the kinds expected to stay enabled. The rows cover three ways
  // for an id to be missing: an empty value, an absent key and "0". The last row also spells two
  // keys in mixed case.
  struct Case {
    const char* ids;
    bool banner, inst, video;
  } cases[] = {
      {R"({"admob.appid": "a", "admob.banner": "", "admob.inst": "i", "admob.video": "v"})", false,
       true, true},
      {R"({"admob.appid": "a", "admob.banner": "b", "admob.video": "v"})", true, false, true},
      {R"({"ADMOB.APPID": "a", "Admob.Banner": "b", "admob.inst": "i", "admob.video": "0"})", true,
       true, false},
  };
  for (const Case& c : cases) {
    // The configuration is released before the new texts are written, so that this row's ids are
    // read and not the previous row's.
    CorvaneAdMgr::ReleaseConfig();
    auto* p = Plugin(c.ids);
    engine::DestroyImmediate(p);  // a fresh plug-in per row
    p = dynamic_cast<CorvaneAdmobAd*>(Selector()->GetInstPlugin());
    p->Init();
    EXPECT_TRUE(p->initialized()) << c.ids;
    EXPECT_EQ(p->hasBannerId(), c.banner) << c.ids;
    EXPECT_EQ(p->hasInstId(), c.inst) << c.ids;
    EXPECT_EQ(p->hasVideoId(), c.video) << c.ids;
  }
}

TEST_F(AdmobPluginTest, OnlyWidth320ChangesTheBannerSize) {
  using sdk::AdPosition;
  using sdk::AdSize;
  // At width 320 the height decides: 250 gives the medium rectangle, 50, 90 and 100 give the smart
  // banner, and 60 keeps the standard one. At width 728 the height 90 changes nothing. Gravity 48
  // means top and 87 bottom; 5 is neither, so a fresh plug-in stays at the bottom.
  struct Case {
    int gravity, width, height;
    AdSize size;
    AdPosition position;
  } cases[] = {
      {48, 320, 250, AdSize::MediumRectangle(), AdPosition::Top},
      {87, 728, 90, AdSize::Banner(), AdPosition::Bottom},
      {87, 320, 50, AdSize::SmartBanner(), AdPosition::Bottom},
      {48, 320, 100, AdSize::SmartBanner(), AdPosition::Top},
      {48, 320, 60, AdSize::Banner(), AdPosition::Top},
      {5, 320, 90, AdSize::SmartBanner(), AdPosition::Bottom},  // unknown gravity: position kept
  };
  for (const Case& c : cases) {
    auto* p = Plugin();
    // The layout is kept in the plug-in, so a leftover one would carry the previous row's size and
    // position into this row.
    engine::DestroyImmediate(p);
    p = dynamic_cast<CorvaneAdmobAd*>(Selector()->GetInstPlugin());
    p->Init();
    p->SetBannerLayout(static_cast<CorvaneAdBannerGravity>(c.gravity), c.width, c.height);
    p->ShowBanner();
    ASSERT_NE(p->banner(), nullptr);
    EXPECT_EQ(p->banner()->size(), c.size) << c.gravity << " " << c.width << "x" << c.height;
    EXPECT_EQ(p->banner()->position(), c.position) << c.gravity;
    p->SetBannerLayout(CorvaneAdBannerGravity::TOP, 320, 250);
    EXPECT_EQ(p->banner()->size(), c.size) << "an existing banner keeps its own layout";
  }
}

TEST_F(AdmobPluginTest, ShowBannerLoadsIntoOneBannerUntilHideDestroysIt) {
  auto* p = Plugin();
  p->Init();
  p->ShowBanner();
  // The second call comes before the first load is due, so it starts another load on the same
  // banner object.
  p->ShowBanner();
  // Kept so that the old banner can still be asked whether it was destroyed after the plug-in has
  // dropped it.
  auto first = p->banner();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->loadsRequested(), 2);
  Advance(kLoadSeconds);
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(CountLogs("[Admob]HandleOnBannerAdLoaded event received"), 1)
      << "the later load replaced the earlier one still loading";
  p->HideBanner();
  EXPECT_EQ(p->banner(), nullptr);
  EXPECT_TRUE(first->destroyed());
  // There is no banner at this point, so the layout is stored and takes effect when ShowBanner
  // creates the next one.
  p->SetBannerLayout(CorvaneAdBannerGravity::TOP, 320, 250);
  p->ShowBanner();
  ASSERT_NE(p->banner(), first);
  EXPECT_EQ(p->banner()->size(), sdk::AdSize::MediumRectangle());
  EXPECT_EQ(p->banner()->position(), sdk::AdPosition::Top);
}

TEST_F(AdmobPluginTest, BannerEventsReachTheListener) {
  struct Listener : ICorvaneAdBannerListener {
    std::vector<std::string> got;
    void OnBannerLoaded(const std::string& r) override { got.push_back("loaded " + r); }
    void OnBannerFailed(const std::string& r) override { got.push_back("failed " + r); }
    void OnBannerClosed(const std::string& r) override { got.push_back("closed " + r); }
    void OnBannerClicked(const std::string& r) override { got.push_back("clicked " + r); }
  } listener;
  auto* p = Plugin();
  p->Init();
  p->SetBannerListener(&listener);
  // One failure is queued, so the first ShowBanner fails with this message and the second loads.
  // The listener gets the SDK's message for the failure and "admob" for the other events.
  sdk::AdsTestControl::NextLoadsFail(1, "No fill");
  p->ShowBanner();
  Advance(kLoadSeconds);
  p->ShowBanner();
  Advance(kLoadSeconds);
  sdk::AdsTestControl::PressOpen();
  // Presses queue their events for the next frame, so each one needs a Step before the listener
  // hears of it.
  Step();
  sdk::AdsTestControl::PressClose();
  Step();
  EXPECT_EQ(listener.got, (std::vector<std::string>{"failed No fill", "loaded admob",
                                                    "clicked admob", "closed admob"}));
  EXPECT_EQ(CountLogs("[Admob]HandleOnBannerAdOpened event received"), 1);
  // The listener is a local object, so it is detached before it goes out of scope while the
  // plug-in lives on.
  p->SetBannerListener(nullptr);
}

// The budget starts at five reloads, and a cycle lasts 11 s: 1 s to fail and 10 s of waiting.
// Loads therefore start at 0, 11, 22, 33, 44 and 55 s, and the sixth failure at 56 s finds the
// budget empty.
TEST_F(AdmobPluginTest, SixInterstitialFailuresMakeFiveReloadsTenSecondsApart) {
  auto* p = Plugin();
  p->Init();
  sdk::AdsTestControl::NextLoadsFail(6, "Internal error");
  p->RequestInterstitial();  // fails at 1 s
  // This reaches 10.9 s, just short of the first reload; the next 0.2 s crosses 11 s.
  Advance(kLoadSeconds + 9.9);
  EXPECT_EQ(Loads("interstitial load inst"), 1);
  Advance(0.2);
  EXPECT_EQ(Loads("interstitial load inst"), 2) << "reloaded 10 s after the failure";
  EXPECT_EQ(p->retryTimes(), 4);
  Advance(100);
  EXPECT_EQ(Loads("interstitial load inst"), 6);
  EXPECT_EQ(CountLogs("[Admob]HandleOnInstAdFailedToLoad event receivedInternal error"), 6);
  EXPECT_EQ(p->retryTimes(), 0);
  sdk::AdsTestControl::NextLoadsFail(1, "x");
  p->RequestReward();  // the budget is shared: a video failure is only logged now
  Advance(30);
  EXPECT_EQ(Loads("rewarded video load video"), 1);
}

TEST_F(AdmobPluginTest, OnlyAnInterstitialThatOpenedReportsSuccessOnClose) {
  auto* p = Plugin();
  p->Init();
  p->ShowInterstitial(onOk, onFail);  // none requested yet
  EXPECT_EQ(failed, 1);
  p->RequestInterstitial();
  Advance(kLoadSeconds);
  p->ShowInterstitial(onOk, onFail);
  EXPECT_EQ(CountLogs("CorvaneAdmobAds: show inst ad True"), 1);
  auto shown = p->interstitial();
  // The event is raised by hand before any frame has run since the show, so the opening event has
  // not been delivered. The close therefore runs neither callback.
  shown->OnAdClosed.Raise();  // a close that no opening preceded
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_NE(p->interstitial(), shown) << "a new interstitial is requested on close";

  Advance(kLoadSeconds);
  p->ShowInterstitial(onOk, onFail);
  // This frame delivers the opening event, which is what makes the following close count as a
  // success.
  Step();
  EXPECT_EQ(CountLogs("[Admob]HandleOnInstAdOpened event received"), 1);
  ASSERT_TRUE(sdk::AdsTestControl::PressClose());
  Step();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(failed, 1);
  Advance(kLoadSeconds);
  EXPECT_TRUE(p->interstitial()->IsLoaded());
  EXPECT_EQ(ok, 1) << "exactly once";

  // The request swaps the loaded interstitial for one that is still loading, so the show logs
  // False and fails at once.
  p->RequestInterstitial();  // replaced before it loaded
  p->ShowInterstitial(onOk, onFail);
  EXPECT_EQ(CountLogs("CorvaneAdmobAds: show inst ad False"), 1);
  EXPECT_EQ(failed, 2);
}

TEST_F(AdmobPluginTest, ARewardedVideoClosedEarlyStillSucceedsAndTheNextIsRequested) {
  auto* p = Plugin();
  p->ShowRewardAd(onOk, onFail);  // not initialised, no video object
  EXPECT_EQ(failed, 1);
  p->Init();
  p->RequestReward();
  Advance(kLoadSeconds);
  ASSERT_TRUE(p->IsVideoAdAvaliable());
  p->ShowRewardAd(onOk, onFail);
  EXPECT_EQ(CountLogs("CorvaneAdmobAds: show video ad True"), 1);
  // After 1.5 s the video is still running and no reward has been earned, yet the close runs the
  // success callback and requests the next video.
  Advance(1.5);
  ASSERT_TRUE(sdk::AdsTestControl::PressClose());
  Step();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(CountLogs("[Admob]HandleRewardBasedVideoClosed event received"), 1);
  EXPECT_EQ(Loads("rewarded video load video"), 2);
  Advance(kLoadSeconds);
  EXPECT_TRUE(p->IsVideoAdAvaliable());
  p->RequestReward();  // handlers are attached once for the life of the program
  // The video object is shared by the whole program. A second handler added by a repeated request
  // would make one close run the plug-in's handling twice.
  EXPECT_EQ(sdk::RewardBasedVideoAd::Instance().OnAdClosed.size(), 1u);
}

}  // namespace
