// launch_counter_test.cpp: counted launches, the rating prompt on the fourth to seventh, the
// promotion panel on each, offline launches, the clamp at 100 and the 2 s wait.
#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/ui.h"
#include "tests/bootstrap/launch_fixture.h"

namespace boottest {
namespace {

// Runs whole launches through the LaunchTest fixture and judges them by log lines, panel requests,
// the dialog object and the stored count. The store outlives a launch, so a seeded value decides
// which number the next counted launch takes. Tests that go on to examine the store or its file
// mostly end the launch first.
constexpr const char* kPanelQuery =
    "/ads/?p=android&b=com.veltodev.deskpick&f=json&v=2&c=deskpick_gp";

TEST_F(LaunchTest, NineLaunchesCountPromptOnFourToSevenAndOpenThePanelEachTime) {
  // Runs past both edges of the prompt range: 3 and 8 are the nearest counts that must stay quiet.
  // Log and panel checks expect one entry per launch, not a running total.
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE("launch " + std::to_string(n));
    FullLaunch(RuntimePlatform::Android);
    EXPECT_EQ(Info("app start times" + std::to_string(n)), 1);
    EXPECT_EQ(corvane::VeltoRec::app_start_times, n);
    const bool prompted = n >= 4 && n <= 7;
    EXPECT_EQ(Warnings("Show RateApp"), prompted ? 1 : 0);
    EXPECT_EQ(world().FindByName(corvane::CorvaneAppRate::kDialogObject) != nullptr, prompted);
    const auto panels = PanelRequests();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0], kPanelQuery);
  }
  EXPECT_EQ(StoredCount(RuntimePlatform::Android), 9);
}

TEST_F(LaunchTest, OfflineLaunchIsNeitherCountedNorPromptedAndTheNextTakesTheNextNumber) {
  SeedCount(RuntimePlatform::Android, 3);
  FullLaunch(RuntimePlatform::Android, /*online=*/false);
  EXPECT_TRUE(LinesStartingWith("app start times").empty());
  EXPECT_EQ(Warnings("Show RateApp"), 0);
  EXPECT_TRUE(PanelRequests().empty());
  // The in-memory count is 0 although 3 is stored, so it tells nothing about earlier launches
  // until this one has been counted.
  EXPECT_EQ(corvane::VeltoRec::app_start_times, 0);
  EndLaunch();
  EXPECT_EQ(StoredCount(RuntimePlatform::Android), 3);

  FullLaunch(RuntimePlatform::Android);
  // The stored 3 becomes 4, so the offline run used up no number.
  EXPECT_EQ(Info("app start times4"), 1);
  EXPECT_EQ(Warnings("Show RateApp"), 1);
}

// A stored count from an earlier launch, and what the next counted launch does with it.
struct StoredCase {
  const char* name;
  int stored;
  // Expected both in the log line and in the store once the launch has ended.
  int logged;
  bool prompt;
};

// Takes the row through WithParamInterface because LaunchTest is already a test class;
// TestWithParam would bring in a second Test base.
class StoredCountTest : public LaunchTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredCountTest, NextLaunchStoresAndPromptsAsExpected) {
  const StoredCase& c = GetParam();
  SeedCount(RuntimePlatform::Android, c.stored);
  FullLaunch(RuntimePlatform::Android);
  EXPECT_EQ(Info("app start times" + std::to_string(c.logged)), 1);
  EXPECT_EQ(Warnings("Show RateApp"), c.prompt ? 1 : 0);
  EXPECT_EQ(PanelRequests().size(), 1u);
  EndLaunch();
  EXPECT_EQ(StoredCount(RuntimePlatform::Android), c.logged);
}

// The prompt depends on the new count, not the stored one: 3 becomes 4 and prompts, 7 becomes 8
// and does not. Adding 1 to INT_MAX is undefined in C++, so the limit has to act before any such
// addition.
INSTANTIATE_TEST_SUITE_P(Counts, StoredCountTest,
                         ::testing::Values(StoredCase{"Three", 3, 4, true},
                                           StoredCase{"Seven", 7, 8, false},
                                           StoredCase{"NinetyNine", 99, 100, false},
                                           StoredCase{"Hundred", 100, 100, false},
                                           // A damaged or edited store must not overflow the count.
                                           StoredCase{"IntMax", INT_MAX, 100, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LaunchTest, CountingWaitsTwoSecondsOfGameTime) {
  Launch(RuntimePlatform::Android);
  // Stops just short of the wait. The second advanced at time scale 0 adds nothing, so the last
  // 0.15 s brings game time to 2.05 s; had it counted, the line would have appeared during the
  // freeze.
  Advance(1.9);
  EXPECT_TRUE(LinesStartingWith("app start times").empty());
  // Frozen game time holds the wait.
  engine::Time::setTimeScale(0);
  Advance(1.0);
  EXPECT_TRUE(LinesStartingWith("app start times").empty());
  engine::Time::setTimeScale(1);
  Advance(0.15);
  EXPECT_EQ(Info("app start times1"), 1);
}

TEST_F(LaunchTest, SaveFileAndItsBackupHoldTheCountOnAndroid) {
  FullLaunch(RuntimePlatform::Android);
  EXPECT_EQ(Info("XPlayerPref Data saved."), 1);
  EndLaunch();
  EXPECT_TRUE(std::filesystem::is_regular_file(dataDir() / "android/files/xplayerprefs.sav"));
  // The backup alone restores the count when the file is damaged.
  std::ofstream(dataDir() / "android/files/xplayerprefs.sav", std::ios::trunc) << "bad";
  EXPECT_EQ(StoredCount(RuntimePlatform::Android), 1);
}

// The prompt as each profile asks for it on the fourth counted launch.
struct ProfileCase {
  const char* name;
  RuntimePlatform platform;
  bool warning;     // "Show RateApp"
  bool editorLine;  // the editor's info line instead
};

class PromptProfileTest : public LaunchTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(PromptProfileTest, FourthLaunchAsksForThePromptTheProfilesWay) {
  const ProfileCase& c = GetParam();
  // Seeding 3 makes this launch the fourth, the first that can prompt.
  SeedCount(c.platform, 3);
  FullLaunch(c.platform);
  EXPECT_EQ(Info("app start times4"), 1);
  EXPECT_EQ(Warnings("Show RateApp"), c.warning ? 1 : 0);
  EXPECT_EQ(Info("[CorvaneAppRate]ShowRateApp: no rating dialog in the editor"),
            c.editorLine ? 1 : 0);
  EXPECT_EQ(world().FindByName(corvane::CorvaneAppRate::kDialogObject) != nullptr, c.warning);
  EXPECT_EQ(PanelRequests().size(), 1u);
}

// IPhone expects false in both columns: the launch is counted and the panel requested, yet neither
// log line nor the dialog object appears.
INSTANTIATE_TEST_SUITE_P(
    Profiles, PromptProfileTest,
    ::testing::Values(ProfileCase{"Android", RuntimePlatform::Android, true, false},
                      ProfileCase{"Editor", RuntimePlatform::Editor, false, true},
                      ProfileCase{"Desktop", RuntimePlatform::Desktop, false, true},
                      ProfileCase{"IPhone", RuntimePlatform::IPhone, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LaunchTest, RatingDialogLaterClosesAndRateOpensTheReviewPage) {
  SeedCount(RuntimePlatform::Android, 4);
  FullLaunch(RuntimePlatform::Android);
  auto* dialog = world().FindByName(corvane::CorvaneAppRate::kDialogObject);
  ASSERT_NE(dialog, nullptr);
  dialog->Find("Card/RateButton")->GetComponent<engine::Button>()->Click();
  // The dialog is looked up again only after a step, which lets its removal take effect. The
  // earlier pointer must not be used from here on.
  Step();
  EXPECT_EQ(world().FindByName(corvane::CorvaneAppRate::kDialogObject), nullptr);
  ASSERT_FALSE(engine::Application::openedUrls().empty());
  EXPECT_EQ(engine::Application::openedUrls().back(), "market://details?id=com.veltodev.deskpick");
}

}  // namespace
}  // namespace boottest
