// scene_ads_test.cpp: the scenes' ad requests: banner per scene, interstitial pacing against
// the facade's threshold, and the single surviving AdMobManager.
#include <gtest/gtest.h>

#include "engine/world.h"
#include "framework/ads/corvane_admob_ad.h"
#include "game/ad_mob_manager.h"
#include "game/page_controller.h"
#include "tests/ads/ads_framework_fixture.h"

namespace {
using game::AdMobManager;

// Every test starts in the Boot scene with one AdMobManager, AdMob chosen for all kinds and the
// facade initialised.
class SceneAdsTest : public adstest::AdsFrameworkTest {
 protected:
  void SetUp() override {
    AdsFrameworkTest::SetUp();
    // The count is static and outlives the fixture, so it is cleared here and again in TearDown;
    // otherwise one test's actions would bring the next test's interstitial forward.
    AdMobManager::countNum = 0;
    Configure(3, 3, 3);
    world().RegisterScene("Boot", [] {
      engine::CreateObject("AdMobManager")->AddComponent<AdMobManager>();
      engine::CreateObject("Page")->AddComponent<game::PageController>();
    });
    // Title creates no AdMobManager of its own: the one from Boot has to survive the scene change.
    world().RegisterScene("Title", [] {
      engine::CreateObject("Page")->AddComponent<game::PageController>();
      engine::CreateObject("Common")->AddComponent<game::CommonEventScript>();
    });
    // Main is empty, so the banner removal expected on entering it cannot come from an object
    // placed in that scene.
    world().RegisterScene("Main", [] {});
    world().LoadScene("Boot");
    Step();
    // Requests made before this call are refused, so both SetThreshold and the interstitial
    // actions depend on it.
    corvane::GameAdManager::Instance()->Init();
  }
  void TearDown() override {
    AdMobManager::countNum = 0;
    AdsFrameworkTest::TearDown();
  }
  // Threshold from the promotion feed, as at start-up.
  void SetThreshold(int n) {
    // Use a positive n: the feed's other values are ignored, and the final check here would then
    // fail.
    ServeFeed("{\"cfg_show_rate\": \"" + std::to_string(n) + "\"}");
    corvane::GameAdManager::Instance()->RequestAds();
    ASSERT_TRUE(WaitForFeed());
    ASSERT_EQ(corvane::GameAdManager::InstCounter(), n);
  }
  // A running total taken from the log, so a test that wants to know which action showed an ad
  // compares it before and after.
  int Shown() const { return CountLogs("Show Interstitial ad"); }
};

TEST_F(SceneAdsTest, WithThresholdThreeEveryThirdActionShowsAnInterstitial) {
  SetThreshold(3);
  std::vector<int> shownAt;
  for (int i = 1; i <= 9; ++i) {
    int before = Shown();
    AdMobManager::instance()->ViewInterstitial();
    if (Shown() > before) shownAt.push_back(i);
  }
  // The count goes 1, 2, 3, shows and returns to 0, so the ninth action also leaves it at 0.
  EXPECT_EQ(shownAt, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(AdMobManager::countNum, 0);
}

TEST_F(SceneAdsTest, AThresholdLoweredBelowTheCountFiresAtTheNextAction) {
  // Four actions stay below the launch threshold of 5.
  for (int i = 0; i < 4; ++i) AdMobManager::instance()->ViewInterstitial();
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(AdMobManager::countNum, 4);
  SetThreshold(2);
  // This action brings the count to 5 against a threshold of 2. Firing here needs an "at least"
  // comparison; a test for equality would have passed 2 long ago and never fire.
  AdMobManager::instance()->ViewInterstitial();
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(AdMobManager::countNum, 0);
}

TEST_F(SceneAdsTest, TheActionSetsShowUntilTheNextGuiPass) {
  auto* m = AdMobManager::instance();
  m->ViewInterstitial();
  EXPECT_TRUE(m->show);
  Step();
  EXPECT_FALSE(m->show);
  // Spelt with a small v, this is a different method from the action above. No Step follows to
  // clear the flag before it is checked.
  m->viewInterstitial();
  m->RequestInterstitial();  // shows nothing and requests nothing
  EXPECT_FALSE(m->show);
  EXPECT_EQ(Shown(), 0);
}

TEST_F(SceneAdsTest, ScenesWithoutMainShowTheBannerAndGameScenesRemoveIt) {
  // Fetched once and used across both scene changes, so the plug-in must outlive the scenes.
  auto* admob =
      dynamic_cast<corvane::CorvaneAdmobAd*>(corvane::CorvaneAdMgr::Instance()->GetBannerPlugin());
  ASSERT_NE(admob, nullptr);
  world().FindByName("Page")->GetComponent<game::PageController>()->GoScene("Title");
  // Gives the scene change and the banner's load time to finish; the banner is checked for
  // visibility only after that.
  Advance(kLoadSeconds);
  EXPECT_EQ(CountLogs("[GameAdManager]Show Banner ad"), 1);
  ASSERT_TRUE(admob->banner());
  EXPECT_TRUE(admob->banner()->visible());
  world().FindByName("Page")->GetComponent<game::PageController>()->GoScene("Main");
  Step();
  EXPECT_EQ(CountLogs("[GameAdManager]Remove Banner ad"), 1);
  EXPECT_FALSE(admob->banner());
  EXPECT_EQ(AdMobManager::instance()->bannerState(), "removed");
}

TEST_F(SceneAdsTest, ALaterAdMobManagerRemovesItselfAndTheFirstKeepsItsCount) {
  AdMobManager* first = AdMobManager::instance();
  first->ViewInterstitial();
  world().LoadScene("Boot");  // the first scene again brings a second copy
  Step();
  EXPECT_EQ(AdMobManager::instance(), first);
  // Searches the world as well, since instance() could return the first manager while a second
  // copy was still alive.
  EXPECT_EQ(world().FindObjectOfType<AdMobManager>(), first);
  first->ViewInterstitial();
  // One action before the reload and one after: the discarded copy neither reset the count nor
  // added to it.
  EXPECT_EQ(AdMobManager::countNum, 2);
}

}  // namespace
