// facade_test.cpp: plug-in choice per kind and platform, the facade's start-up and requests,
// the interstitial threshold from the promotion feed, the banner pause and rewarded videos.
#include <gtest/gtest.h>

#include "engine/ui.h"

#include "framework/ads/corvane_ad_pc_stub.h"
#include "framework/ads/corvane_admob_ad.h"
#include "framework/ads/corvane_cvadsdk_android.h"
#include "framework/tracking/corvane_tracker_mgr.h"
#include "tests/ads/ads_framework_fixture.h"

namespace {
using namespace corvane;
using services::ads_sdk::MobileAds;

// Adds nothing to the fixture. On the fixture's own platform the Android fields of the
// configuration decide which plug-in each kind gets.
class FacadeTest : public adstest::AdsFrameworkTest {};

class EditorFacadeTest : public adstest::AdsFrameworkTest {
 protected:
  // GoogleTest constructs a fresh fixture for each test and runs its constructor before SetUp, so
  // the editor platform is already in place when SetUp runs.
  EditorFacadeTest() { platform_ = engine::RuntimePlatform::Editor; }
};

TEST_F(EditorFacadeTest, EveryKindGetsOneStubAndVideosSucceedAtOnceInPortrait) {
  Configure(3, 3, 3);  // the editor ignores the configuration
  CorvaneAdTemplate* banner = Selector()->GetBannerPlugin();
  EXPECT_NE(dynamic_cast<CorvaneAdPCStub*>(banner), nullptr);
  EXPECT_EQ(Selector()->GetInstPlugin(), banner);
  EXPECT_EQ(Selector()->GetRewardPlugin(), banner);
  // Three kinds were asked for, yet a single component was added: the stub is found again and
  // reused, not added once per kind.
  EXPECT_EQ(Selector()->gameObject()->GetComponents<CorvaneAdTemplate>().size(), 1u);

  int ok = 0, failed = 0;
  // No Step or Advance follows the call, so the counters pass only if the callback runs
  // synchronously.
  Facade()->ShowVideo([&] { ++ok; }, [&] { ++failed; });
  EXPECT_EQ(ok, 1) << "before ShowVideo returns";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(GameAdManager::requestedOrientation(), engine::Screen::Orientation::Portrait);
  Facade()->ShowVideo(nullptr, nullptr);  // callbacks not given are skipped
}

TEST_F(FacadeTest, AdmobForEveryKindIsOnePluginInitialisedOncePerKind) {
  Configure(3, 3, 3);
  Facade()->Init();
  auto plugins = Selector()->gameObject()->GetComponents<CorvaneAdTemplate>();
  ASSERT_EQ(plugins.size(), 1u);
  EXPECT_NE(dynamic_cast<CorvaneAdmobAd*>(plugins[0]), nullptr);
  // Initialisation runs per kind, not per component: one shared plug-in, three kinds, three calls.
  // The second Selector()->Init() below must leave this at 3, not raise it to 6.
  EXPECT_EQ(MobileAds::initializeCount(), 3);
  EXPECT_EQ(CountLogs("CorvaneAdmobAd::Init()"), 3);
  EXPECT_EQ(Selector()->gameObject()->name, "CorvaneAdMgr");
  EXPECT_TRUE(HasLogStartingWith("[CorvaneAdMgr]ENABLE_AD_TEST is disabled"));
  EXPECT_TRUE(HasLogStartingWith("[CorvaneAdMgr]ENABLE_AD_LOG is disabled"));

  Selector()->Init();  // once only
  EXPECT_EQ(MobileAds::initializeCount(), 3);
}

TEST_F(FacadeTest, EachKindFollowsItsAndroidFieldAndIsChosenAgainOnEveryCall) {
  // The arguments are banner, interstitial and reward in that order. Here 1 selects CVADSDK, 3
  // selects AdMob and 0 ends at the stub.
  Configure(1, 3, 0);
  EXPECT_NE(dynamic_cast<CorvaneCVADSDKAndroid*>(Selector()->GetBannerPlugin()), nullptr);
  EXPECT_NE(dynamic_cast<CorvaneAdmobAd*>(Selector()->GetInstPlugin()), nullptr);
  EXPECT_NE(dynamic_cast<CorvaneAdPCStub*>(Selector()->GetRewardPlugin()), nullptr);
  // Edits the live configuration in place. The next look-up must follow it and return the CVADSDK
  // component the banner already uses, hence the pointer comparison.
  CorvaneAdMgr::GetConfig()->AndroidInstPlatform = E_AndroidAdPlatform::CVADSDK;
  EXPECT_EQ(Selector()->GetInstPlugin(), Selector()->GetBannerPlugin());
  // The value 2 leads to neither SDK plug-in, so the choice falls back to the stub and not to
  // null.
  CorvaneAdMgr::GetConfig()->AndroidInstPlatform = static_cast<E_AndroidAdPlatform>(2);
  EXPECT_NE(dynamic_cast<CorvaneAdPCStub*>(Selector()->GetInstPlugin()), nullptr);
}

TEST_F(FacadeTest, WithoutTheConfigurationAssetEveryRequestWarnsAndGetsTheStub) {
  EXPECT_NE(dynamic_cast<CorvaneAdPCStub*>(Selector()->GetBannerPlugin()), nullptr);
  EXPECT_NE(dynamic_cast<CorvaneAdPCStub*>(Selector()->GetInstPlugin()), nullptr);
  // One warning per look-up: the failure is not remembered, which is also why the Configure below
  // takes effect without a restart.
  EXPECT_EQ(CountLogs("Ad config ScriptableCVADConfig not found"), 2);
  Configure(3, 3, 3);  // found later: every call tries again
  EXPECT_NE(dynamic_cast<CorvaneAdmobAd*>(Selector()->GetBannerPlugin()), nullptr);
}

TEST_F(FacadeTest, AnUnreadableConfigurationIsReportedOnceNotAtEveryLookUp) {
  WriteAsset("AndroidConfig/CVAdConfigData.json", "{broken");
  // Three rounds of two kinds make six look-ups of the same broken text, which together may log
  // one report.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(dynamic_cast<CorvaneAdPCStub*>(Selector()->GetBannerPlugin()), nullptr);
    EXPECT_NE(dynamic_cast<CorvaneAdPCStub*>(Selector()->GetInstPlugin()), nullptr);
  }
  auto unreadable = [this] {
    int n = 0;
    // Searching from position 0 with rfind matches only at the start of the line, so the parser's
    // own wording after the colon does not matter.
    for (const auto& l : logs) n += l.rfind("Ad config CVAdConfigData is unreadable: ", 0) == 0;
    return n;
  };
  EXPECT_EQ(unreadable(), 1);
  EXPECT_EQ(CountLogs("Ad config ScriptableCVADConfig not found"), 0);
  WriteAsset("AndroidConfig/CVAdConfigData.json", "{also broken");  // a new fault is new news
  Selector()->GetBannerPlugin();
  EXPECT_EQ(unreadable(), 2);
  Configure(3, 3, 3);  // mended: read at the next look-up
  EXPECT_NE(dynamic_cast<CorvaneAdmobAd*>(Selector()->GetBannerPlugin()), nullptr);
}

TEST_F(FacadeTest, RequestsBeforeInitAreRefusedAndAskNothing) {
  Configure(3, 3, 3);
  Facade()->RequestAds();
  Facade()->ShowInterstitial();
  EXPECT_EQ(CountLogs("GameAdManager is not init, return"), 2);
  EXPECT_EQ(client_.Pending(), 0u) << "no frequency fetch";
  // A refused request returns before a plug-in is chosen, so not even a stub has been attached.
  EXPECT_TRUE(Selector()->gameObject()->GetComponents<CorvaneAdTemplate>().empty());
}

TEST_F(FacadeTest, InitRequestsABottomSmartBannerAnInterstitialAndAVideo) {
  Configure(3, 3, 3);
  Facade()->Init();
  // All three kinds are set to 3, so this one pointer also reaches the interstitial and the video.
  auto* admob = dynamic_cast<CorvaneAdmobAd*>(Selector()->GetBannerPlugin());
  ASSERT_NE(admob, nullptr);
  EXPECT_EQ(admob->bannerPosition(), services::ads_sdk::AdPosition::Bottom);
  EXPECT_EQ(admob->bannerSize(), services::ads_sdk::AdSize::SmartBanner());
  ASSERT_NE(admob->banner(), nullptr);
  EXPECT_EQ(admob->banner()->loadsRequested(), 0) << "requested, not shown";
  EXPECT_NE(admob->interstitial(), nullptr);
  // The single pending request is the frequency fetch that Init starts.
  EXPECT_EQ(client_.Pending(), 1u);
  Advance(kLoadSeconds);
  EXPECT_TRUE(admob->interstitial()->IsLoaded());
  EXPECT_TRUE(Facade()->getRewardOK());
}

TEST_F(FacadeTest, TheFeedSetsTheThresholdOnlyWithAPositiveNumber) {
  // An expected 5 means the feed value was refused and the threshold left alone. Blanks around the
  // number and a plus sign are accepted; zero, negatives, trailing letters and a number too large
  // for a 32-bit int are not.
  struct Case {
    const char* rate;
    int expected;
  } cases[] = {{"3", 3},   {" +7 ", 7}, {"0", 5},  {"-2", 5},
               {"abc", 5}, {"", 5},     {"4x", 5}, {"99999999999", 5}};
  Configure(0, 0, 0);
  Facade()->Init();
  // Waits out the fetch started by Init, so that it cannot be mistaken for the answer to the first
  // case.
  ASSERT_TRUE(WaitForFeed());
  const std::string channel = CorvaneTrackerMgr::Instance()->GetChannelID();
  for (const Case& c : cases) {
    // Back to the launch value through the feed itself.
    ServeFeed(R"({"cfg_show_rate": "5"})");
    // Without this reset a refused value would keep the previous case's threshold: after " +7 "
    // the "0" case would read 7 instead of 5.
    Facade()->RequestAds();
    ASSERT_TRUE(WaitForFeed());
    // Drops the lines logged by the reset, so the count below belongs to this case alone.
    logs.clear();
    ServeFeed(std::string(R"({"cfg_show_rate": ")") + c.rate + "\"}");
    Facade()->RequestAds();
    ASSERT_TRUE(WaitForFeed());
    EXPECT_EQ(GameAdManager::InstCounter(), c.expected) << "cfg_show_rate \"" << c.rate << "\"";
    std::string line = "[FetchAdConfig] fetch adc info, inst count :" + std::to_string(c.expected) +
                       ", bundleID:com.veltodev.deskpick, channelID:" + channel;
    // The line is expected only for an accepted value. Comparing with 5 can stand for "refused"
    // because no accepted case in the table uses 5; a new case must keep to that.
    EXPECT_EQ(CountLogs(line), c.expected != 5 ? 1 : 0) << c.rate;
  }
}

TEST_F(FacadeTest, AFailedFeedIsLoggedAndKeepsTheThreshold) {
  Configure(0, 0, 0);
  // Well-formed JSON, but an array where the feed should be an object, and it is reported as
  // invalid all the same. It is served before Init because Init itself starts the fetch.
  ServeFeed("[1, 2]");
  Facade()->Init();
  ASSERT_TRUE(WaitForFeed());
  EXPECT_EQ(CountLogs("[FetchAdConfig] ERROR not a valid json"), 1);
  EXPECT_EQ(GameAdManager::InstCounter(), 5);
}

TEST_F(FacadeTest, HideBannerForZeroSecondsHidesItForAboutOneSecond) {
  Configure(3, 3, 3);
  Facade()->Init();
  Facade()->ShowBanner();
  Advance(kLoadSeconds);
  auto* admob = dynamic_cast<CorvaneAdmobAd*>(Selector()->GetBannerPlugin());
  ASSERT_TRUE(admob->banner() && admob->banner()->visible());
  Facade()->HideBannerForSeconds(0);
  EXPECT_TRUE(admob->banner()) << "hidden only after one frame";
  Step();
  EXPECT_FALSE(admob->banner());
  // Brackets the one-second pause: still hidden after 0.9 s, back after 1.1 s.
  Advance(0.9);
  EXPECT_FALSE(admob->banner());
  Advance(0.2);
  ASSERT_TRUE(admob->banner());
  EXPECT_EQ(admob->banner()->loadsRequested(), 1);
  EXPECT_EQ(CountLogs("Hide Banner ad"), 1);
}

TEST_F(FacadeTest, AMissingVideoShowsTheNetworkAlertThenFails) {
  Configure(3, 3, 3);
  // Must be armed before Init, which starts the loads. The banner uses up none of the six, since
  // it loads only once shown.
  services::ads_sdk::AdsTestControl::NextLoadsFail(6);  // interstitial, video and their reloads
  Facade()->Init();
  Advance(kLoadSeconds);
  EXPECT_FALSE(Facade()->getRewardOK());
  int ok = 0, failed = 0;
  Facade()->ShowVideo([&] { ++ok; }, [&] { ++failed; });
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(CountLogs("Show video ad"), 1);
  auto* alert = world().FindByName("AndroidAlertDialog");  // the platform alert's overlay
  ASSERT_NE(alert, nullptr);
  // The title reads "Network error" and the message "Cannot show the ad for now, please try again
  // later".
  EXPECT_EQ(alert->Find("Card/Title")->GetComponent<engine::Text>()->text, "网络错误");
  EXPECT_EQ(alert->Find("Card/Message")->GetComponent<engine::Text>()->text,
            "暂时无法显示广告，请稍后重试");
}

}  // namespace
