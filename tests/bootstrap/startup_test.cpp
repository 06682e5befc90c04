// startup_test.cpp: the bootstrap's start-up order read from the log, a second bootstrap from a
// reloaded first scene, the refocus notice and the missing-instance error.
#include <map>

#include "framework/core/cv_app_state.h"
#include "framework/tracking/corvane_tracker_mgr.h"
#include "tests/bootstrap/launch_fixture.h"

namespace boottest {
namespace {

using corvane::CorvaneAppRate;
using corvane::CorvaneTrackerMgr;
using corvane::CVAppState;
using corvane::GameAdManager;
using corvane::VeltoRec;
using corvane::XPlayerPrefs;

// What had been set up when a line was logged.
struct Seen {
  // The five flags follow the order of the start-up steps, so a launch fills them from left to
  // right.
  bool tracker, prefs, rate, bound, ads;
  // The defaulted comparison covers the five flags, so a step that ran too early fails a check
  // just as a step that ran too late does.
  friend bool operator==(const Seen&, const Seen&) = default;
};
// Peek can give null before a singleton exists, so the pointers are tested first and a missing
// object counts as not set up. The rate flag is read from IsPCEditor, which the order test expects
// to turn true once CorvaneAppRate.Init has run in an Editor launch.
Seen Now() {
  auto* tracker = CorvaneTrackerMgr::Peek();
  auto* state = CVAppState::Peek();
  auto* ads = GameAdManager::Peek();
  return Seen{
      tracker && tracker->initialized(), XPlayerPrefs::IsLoaded(), CorvaneAppRate::IsPCEditor(),
      state && state->OnGameIsFocusedEvents.Has(VeltoRec::kRefocusName), ads && ads->isInit};
}

class StartupOrderTest : public LaunchTest {
 protected:
  // Records the set-up state at each line; reads only, creates nothing.
  std::vector<std::pair<std::string, Seen>> RecordLaunch(RuntimePlatform platform) {
    // Open comes before the subscription, so lines logged while the world is being built stay out
    // of the record.
    Open(platform, true);
    std::vector<std::pair<std::string, Seen>> lines;
    // The callback writes to a local vector by reference and takes the state at the moment of
    // logging. It must be unsubscribed before the function returns, or later lines would be
    // written to a dead vector.
    const auto id =
        engine::LogEvents::Subscribe([&](const std::string& text, const std::string&,
                                         engine::LogType) { lines.emplace_back(text, Now()); });
    // No frame is stepped here, so the steps recorded are those that run inside LoadScene itself.
    // The world stays open afterwards, and the tests go on to query it.
    world().LoadScene("Boot");
    engine::LogEvents::Unsubscribe(id);
    return lines;
  }
  // Finds the first line with exactly this text. When there is none the test is marked failed but
  // carries on, and the result is one past the last index.
  static std::size_t IndexOf(const std::vector<std::pair<std::string, Seen>>& lines,
                             const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].first == text) return i;
    ADD_FAILURE() << "not logged: " << text;
    return lines.size();
  }
};

TEST_F(StartupOrderTest, StepsRunInTheirFixedOrderEachAfterTheOneBefore) {
  const auto lines = RecordLaunch(RuntimePlatform::Editor);
  // Each step's line is written just before the step runs.
  const std::vector<std::pair<std::string, Seen>> expected = {
      {"[VeltoRec]start CorvaneSystem.InitAllSystem", {false, false, false, false, false}},
      {"[VeltoRec]start XPlayerPrefs.Init", {true, false, false, false, false}},
      {"[VeltoRec]start CorvaneAppRate.Init", {true, true, false, false, false}},
      {"[VeltoRec]start TryRateStars", {true, true, true, false, false}},
      {"[VeltoRec]start CVAppState.BindEvent_OnGameIsFocused", {true, true, true, false, false}},
      {"[VeltoRec]start GameAdManager.Init", {true, true, true, true, false}},
  };
  std::vector<std::pair<std::string, Seen>> steps;
  // rfind with position 0 matches at the start of the text only, which makes it a prefix test.
  // Lines from other parts of the start-up are left out.
  for (const auto& l : lines)
    if (l.first.rfind("[VeltoRec]start ", 0) == 0) steps.push_back(l);
  // Stops the test on a wrong number of steps, since the loop below indexes both lists with the
  // same counter.
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(steps[i].first, expected[i].first);
    EXPECT_TRUE(steps[i].second == expected[i].second) << "at " << expected[i].first;
  }
  // The last step has no step line after it, so its effect is read once the launch is done.
  // TryRateStars sets none of the flags, which is why the rows on either side of it in the table
  // are equal.
  EXPECT_TRUE(Now() == (Seen{true, true, true, true, true}));
  // The facade's own lines come after its step line, its requests after its init.
  const auto adStep = IndexOf(lines, "[VeltoRec]start GameAdManager.Init");
  EXPECT_LT(adStep, IndexOf(lines, "GameAdManager init"));
  EXPECT_LT(IndexOf(lines, "GameAdManager init"), IndexOf(lines, "GameAdManager RequestAds"));
}

TEST_F(StartupOrderTest, OnAndroidTheTrackerReadsItsConfigurationBeforeTheStore) {
  const auto lines = RecordLaunch(RuntimePlatform::Android);
  // The configuration line has to fall between the first and second step lines, which places the
  // reading inside CorvaneSystem.InitAllSystem.
  const auto config = IndexOf(lines, "Load QConfigFile... ok");
  EXPECT_LT(IndexOf(lines, "[VeltoRec]start CorvaneSystem.InitAllSystem"), config);
  EXPECT_LT(config, IndexOf(lines, "[VeltoRec]start XPlayerPrefs.Init"));
  // The channel id is settled before the facade asks for it.
  EXPECT_EQ(CorvaneTrackerMgr::Instance()->GetChannelID(), "deskpick_gp");
}

TEST_F(LaunchTest, ReloadedFirstSceneStartsNothingTwice) {
  Launch(RuntimePlatform::Android);
  Step();
  // The pointer is kept to show that the same object outlives both scene changes, and not an equal
  // one made anew.
  auto* first = VeltoRec::Instance();
  ASSERT_NE(first, nullptr);
  world().LoadScene("Other");
  world().LoadScene("Boot");
  Step();
  EXPECT_EQ(VeltoRec::Instance(), first);
  // Counts through the whole world, since Instance alone would not reveal a second bootstrap
  // object left beside the first.
  int recs = 0;
  world().ForEachObject(
      [&](engine::GameObject* o) { recs += o->GetComponent<VeltoRec>() != nullptr; });
  EXPECT_EQ(recs, 1);
  // The log capture is made once in Open, so these counts span both loads of the Boot scene.
  EXPECT_EQ(LinesStartingWith("[VeltoRec]start CorvaneSystem.InitAllSystem").size(), 1u);
  EXPECT_EQ(Info("GameAdManager init"), 1);
  EXPECT_EQ(CVAppState::Instance()->OnGameIsFocusedEvents.size(), 1u);

  // The counter line and the panel request come after a wait, so a second counter would show
  // itself only now. Drain then lets the server record what was sent before the requests are
  // counted.
  Advance(2.2);
  Drain();
  EXPECT_EQ(LinesStartingWith("app start times").size(), 1u);
  EXPECT_EQ(PanelRequests().size(), 1u);
}

// Background then foreground, in the order the platform reports them.
void RoundTrip(engine::World& w) {
  // Focus returns while the pause is still in force, so a return is complete only at the final
  // call.
  w.NotifyPause(true);
  w.NotifyFocus(false);
  w.NotifyFocus(true);
  w.NotifyPause(false);
}

TEST_F(LaunchTest, RefocusNoticeAtTheSecondAnnouncedReturnOnly) {
  // Traced through: the focus change gives no notice, the first round trip none, the second gives
  // one, and the third and fourth add no more.
  Launch(RuntimePlatform::Android);
  Step();
  // A focus change alone (a system dialog) is no return from the background.
  world().NotifyFocus(false);
  world().NotifyFocus(true);
  RoundTrip(world());
  EXPECT_EQ(Info("OnGameRefocused"), 0);
  RoundTrip(world());
  EXPECT_EQ(Info("OnGameRefocused"), 1);
  RoundTrip(world());
  RoundTrip(world());
  EXPECT_EQ(Info("OnGameRefocused"), 1);
  // Four round trips give 4, so the focus change on its own was not counted.
  EXPECT_EQ(VeltoRec::Instance()->count, 4);
  EXPECT_TRUE(VeltoRec::Instance()->isShownAd);
}

TEST_F(LaunchTest, RefocusNoticeNeverInTheEditorAndAfreshEachRun) {
  Launch(RuntimePlatform::Editor);
  Step();
  for (int i = 0; i < 3; ++i) RoundTrip(world());
  EXPECT_EQ(Info("OnGameRefocused"), 0);
  // The returns are counted in the Editor as well. It is the notice that is held back there, not
  // the counting.
  EXPECT_EQ(VeltoRec::Instance()->count, 3);

  // Launch ends the running world and resets the process state, so the count of 3 does not carry
  // over and two round trips are needed again. The log is new too, so the counts below belong to
  // this launch.
  Launch(RuntimePlatform::Android);
  Step();
  RoundTrip(world());
  EXPECT_EQ(Info("OnGameRefocused"), 0);
  RoundTrip(world());
  EXPECT_EQ(Info("OnGameRefocused"), 1);
}

TEST_F(LaunchTest, InstanceWithoutBootstrapLogsTheErrorAndGivesNothing) {
  // Open is used instead of Launch because Launch would load the Boot scene and with it the
  // bootstrap object.
  Open(RuntimePlatform::Editor, true);
  world().LoadScene("Other");
  // Instance is called just once, as the error count below expects a single line.
  EXPECT_EQ(VeltoRec::Instance(), nullptr);
  EXPECT_EQ(Logged(engine::LogType::Error, "VeltoRecis nothing"), 1);
}

}  // namespace
}  // namespace boottest
