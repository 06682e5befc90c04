// app_rate_test.cpp: the rating service's set-up per profile and its pause and focus notices,
// and the store links with their settings.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/core/corvane_app_rate.h"
#include "framework/core/cv_interrupt_gate.h"
#include "framework/core/game_consts.h"
#include "tests/http/poll_util.h"
#include "tests/support/engine_fixture.h"

namespace boottest {
namespace {

using corvane::CorvaneAppRate;
using corvane::GameConsts;
using engine::RuntimePlatform;

// Drives the rating service and the store links under each platform by rewriting the application's
// configuration. A test picks a platform, runs Init where the service's own state matters, and
// then makes the call it is about. Outcomes show up in static state, in scene objects found by
// name and in captured log lines. The log capture lives as long as the fixture object, so its
// counts add up over a whole test instead of starting again at each step.
class AppRateTest : public testsupport::EngineTest {
 protected:
  void SetUp() override { EngineTest::SetUp(); }
  // Copies the current configuration and changes the platform alone, so the other settings stay as
  // the base fixture left them.
  void UsePlatform(RuntimePlatform p) {
    auto cfg = engine::Application::config();
    cfg.platform = p;
    engine::Application::Configure(cfg);
  }
  httptest::LogCapture log_;
};

TEST_F(AppRateTest, InitMarksThePcEditorOnlyOffTheDevices) {
  const std::pair<RuntimePlatform, bool> cases[] = {{RuntimePlatform::Editor, true},
                                                    {RuntimePlatform::Desktop, true},
                                                    {RuntimePlatform::Android, false},
                                                    {RuntimePlatform::IPhone, false}};
  for (auto [platform, pc] : cases) {
    SCOPED_TRACE(engine::PlatformName(platform));
    // Drops the state the previous round's Init left behind, so each platform starts as a new
    // launch would and the flag cannot carry over from the row before.
    engine::Context::Current().RestartUpperLayers();
    UsePlatform(platform);
    CorvaneAppRate::Init();
    EXPECT_EQ(CorvaneAppRate::IsPCEditor(), pc);
  }
}

// Asked for during a run (the gate held), the dialog opens only once the run is over.
TEST_F(AppRateTest, ThePromptWaitsForTheEndOfARun) {
  UsePlatform(RuntimePlatform::Android);
  CorvaneAppRate::Init();
  corvane::CVInterruptGate::Hold(true);
  CorvaneAppRate::ShowRateApp();
  // Thirty frames show that the gate is what holds the dialog back, since a single frame is enough
  // to open it after the release below.
  Step(30);
  EXPECT_EQ(world().FindByName(CorvaneAppRate::kDialogObject), nullptr);
  corvane::CVInterruptGate::Hold(false);
  EXPECT_EQ(world().FindByName(CorvaneAppRate::kDialogObject), nullptr);  // not mid-frame
  Step();
  EXPECT_NE(world().FindByName(CorvaneAppRate::kDialogObject), nullptr);
  // The request has left the gate's queue, so a later release has nothing to open a second time.
  EXPECT_EQ(corvane::CVInterruptGate::Waiting(), 0);
}

TEST_F(AppRateTest, PauseAndFocusNoticesFollowTheirFlags) {
  UsePlatform(RuntimePlatform::Android);
  CorvaneAppRate::Init();
  auto* rate = engine::CreateObject("Rate")->AddComponent<CorvaneAppRate>();
  // Gathers the warning texts in the order they were logged, so the comparison at the end checks
  // order as well as wording and fails on a stray warning.
  auto warnings = [&] {
    std::vector<std::string> out;
    for (auto& l : log_.lines)
      if (l.type == engine::LogType::Warning) out.push_back(l.text);
    return out;
  };
  // Background as the platform reports it: pause on, then focus off.
  world().NotifyPause(true);
  world().NotifyFocus(false);
  EXPECT_TRUE(rate->isPause);
  EXPECT_TRUE(rate->isFocus);
  // Setting the flags does not make the background call; it comes with the return. The count then
  // runs 0, 1, 2 because the capture is not cleared between steps.
  EXPECT_EQ(log_.Count(engine::LogType::Log, "AppGoesToBackground"), 0);
  // Back: focus on clears both after the background call; pause off then sets isPause again.
  world().NotifyFocus(true);
  EXPECT_FALSE(rate->isPause);
  EXPECT_FALSE(rate->isFocus);
  EXPECT_EQ(log_.Count(engine::LogType::Log, "AppGoesToBackground"), 1);
  world().NotifyPause(false);
  EXPECT_TRUE(rate->isPause);
  EXPECT_EQ(log_.Count(engine::LogType::Log, "AppGoesToBackground"), 2);
  // Each line gives the pause value and then the focus value. In the third, pause still reads True
  // although isPause is false once the call returns, so the line is written before the flags are
  // cleared.
  const std::vector<std::string> expected = {
      "OnApplicationPause  True  False", "OnApplicationFocus  True  False",
      "OnApplicationFocus  True  True", "OnApplicationPause  False  False"};
  EXPECT_EQ(warnings(), expected);
}

TEST_F(AppRateTest, BackgroundNoticeOnlyInThePcEditorOrOnAndroid) {
  UsePlatform(RuntimePlatform::IPhone);
  CorvaneAppRate::Init();
  CorvaneAppRate::AppGoesToBackground(true);
  EXPECT_EQ(log_.Count(engine::LogType::Log, "AppGoesToBackground"), 0);
  UsePlatform(RuntimePlatform::Editor);
  // Init runs again because it is what marks the PC editor; changing the configuration alone would
  // leave the mark from the iPhone set-up.
  CorvaneAppRate::Init();
  CorvaneAppRate::AppGoesToBackground(true);
  EXPECT_EQ(log_.Count(engine::LogType::Log, "AppGoesToBackground"), 1);
}

TEST_F(AppRateTest, ConstantsOfTheIosSetUp) {
  // Compared with the settings and not with a literal, so a new store id needs no change here,
  // while the prompt thresholds below are pinned by value.
  EXPECT_EQ(CorvaneAppRate::APPID(), GameConsts::IOS_APPSTORE_APP_ID());
  EXPECT_EQ(CorvaneAppRate::DaysUntilPrompt, 0);
  EXPECT_EQ(CorvaneAppRate::UsesUntilPrompt, 4);
  EXPECT_EQ(CorvaneAppRate::SignificantEventsUntilPrompt, 1);
  EXPECT_EQ(CorvaneAppRate::TimeBeforeReminding, 1);
  EXPECT_FALSE(CorvaneAppRate::DebugMode);
}

TEST_F(AppRateTest, StoreLinksPerPlatformFromTheShippedSettings) {
  const auto& s = GameConsts::Settings();
  // The id comes from the loaded settings, so the expected iPhone links follow the asset while
  // hosts, paths and query text are fixed here.
  const std::string id = s.IOS_APPSTORE_APP_ID;
  struct Row {
    RuntimePlatform platform;
    std::string info, review;
  } rows[] = {
      {RuntimePlatform::Android, "market://details?id=com.veltodev.deskpick",
       "market://details?id=com.veltodev.deskpick"},
      {RuntimePlatform::IPhone, "itms-apps://itunes.apple.com/app/id" + id,
       "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + id +
           "&pageNumber=0&sortOrdering=2&mt=8"},
      {RuntimePlatform::Editor, "https://www.veltodev.com", "https://www.veltodev.com"},
      {RuntimePlatform::Desktop, "https://www.veltodev.com", "https://www.veltodev.com"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(engine::PlatformName(r.platform));
    // No Init is needed: the links depend on the platform configured when they are asked for.
    UsePlatform(r.platform);
    EXPECT_EQ(GameConsts::GAME_INFO_URL(), r.info);
    EXPECT_EQ(GameConsts::GAME_REVIEW_URL(), r.review);
  }
  // The shipped asset says what the built-in defaults say.
  const corvane::GameConstsSettings defaults;
  // A rejected member falls back to its built-in default, so keeping the two equal means the
  // fallback leads to the same store pages.
  EXPECT_EQ(s.IOS_APPSTORE_APP_ID, defaults.IOS_APPSTORE_APP_ID);
  EXPECT_EQ(s.AppStoreHost, defaults.AppStoreHost);
  EXPECT_EQ(s.ReviewHost, defaults.ReviewHost);
  EXPECT_EQ(s.MakerWebsite, defaults.MakerWebsite);
}

TEST_F(AppRateTest, SettingsOverrideAndBadValuesKeepTheirDefaults) {
  const auto assets = dataDir() / "assets";
  std::filesystem::create_directories(assets);
  // The file opens with a UTF-8 byte order mark, which the parser has to skip. Two members are
  // usable; ReviewHost carries a path and a query instead of a bare host, and MakerWebsite is a
  // number instead of a string.
  std::ofstream(assets / GameConsts::kSettingsAsset)
      << "\xEF\xBB\xBF{\"IOS_APPSTORE_APP_ID\": \"42\", \"AppStoreHost\": \"apps.example.com\","
         " \"ReviewHost\": \"evil.com/x?\", \"MakerWebsite\": 7}";
  // The roots are switched before the first link is built, so the links below come from this file.
  engine::Resources::SetRoot(assets.string());
  engine::Resources::SetFrameworkRoot("");  // these files alone
  UsePlatform(RuntimePlatform::IPhone);
  EXPECT_EQ(GameConsts::GAME_INFO_URL(), "itms-apps://apps.example.com/app/id42");
  // rfind with position 0 matches at the start only, so this is a prefix test: the review link
  // kept the default host.
  EXPECT_EQ(GameConsts::GAME_REVIEW_URL().rfind("https://itunes.apple.com/WebObjects/", 0), 0u);
  UsePlatform(RuntimePlatform::Editor);
  EXPECT_EQ(GameConsts::GAME_INFO_URL(), "https://www.veltodev.com");
  // Three links were built by now, yet there are just two lines: warnings are not repeated per
  // link, and neither the byte order mark nor the good members log anything.
  EXPECT_EQ(log_.lines.size(), 2u);  // one warning per rejected member

  // Malformed text: an error naming the file, every default kept.
  const auto broken = GameConsts::ParseSettings("{\"IOS_APPSTORE_APP_ID\": ");
  // The text stops after the colon, so no member can be taken from it and the id must equal that
  // of a freshly built settings object.
  EXPECT_EQ(broken.IOS_APPSTORE_APP_ID, corvane::GameConstsSettings{}.IOS_APPSTORE_APP_ID);
  ASSERT_FALSE(log_.lines.empty());
  EXPECT_EQ(log_.lines.back().type, engine::LogType::Error);
  EXPECT_EQ(log_.lines.back().text.rfind("[GameConsts]GameConsts.json: ", 0), 0u);
}

}  // namespace
}  // namespace boottest
