// quiz_run_test.cpp: one run of the game screen: start, timer, taps, end, result and storage.
#include <gtest/gtest.h>

#include "engine/backends/sdl/damage.h"
#include "engine/prefs.h"
#include "framework/core/corvane_system.h"
#include "framework/core/cv_interrupt_gate.h"
#include "tests/game/game_test_support.h"

namespace {

using game::PanelController;
using gametest::Question;

// Plays whole runs of the game screen frame by frame and checks what the player sees and hears and
// what lands in PlayerPrefs. A test hands a question table to StartRun, which loads Main;
// UntilPlaying then waits for input, taps and SetTimer steer the run, and UntilEnd lets the timer
// finish it. TapRight and TapWrong call the controller directly, so no time passes and the event
// system is bypassed, while TapThroughInput goes through both and steps a frame. The game
// manager's save data, the static run count and the prefs outlive a scene load, so several runs
// inside one test build on each other.
class QuizRun : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Has to follow the base SetUp, which registers the scenes; the persistent objects started
    // here are what gm(), sm() and ads() return later.
    Boot();
  }
  // A table whose deck holds these questions in this order (one per position).
  static std::vector<game::Q> InOrder(const std::vector<std::pair<std::string, int>>& qs) {
    // The lowest and highest position are both p, so only one question qualifies for each place in
    // the deck and the draw has no choice left. {{"chara01", 4}, {"chara02", 5}} becomes question
    // 1 for position 1 with 4 portraits and question 2 for position 2 with 5. Repeated names are
    // fine, since the ids still differ.
    std::vector<game::Q> t;
    for (std::size_t i = 0; i < qs.size(); ++i) {
      int p = int(i) + 1;
      std::string key = qs[i].first;
      t.push_back(Question(p, 1, p, p, key + "_a", key + "_n", qs[i].second));
    }
    return t;
  }
  // A single question valid for positions 1 to 200 gives a deck of 200 identical questions, so a
  // handful of right taps cannot finish it and the run lasts until its timer ends it.
  static std::vector<game::Q> Endless(const std::string& key = "chara01", int num = 4) {
    return {Question(1, 1, 1, 200, key + "_a", key + "_n", num)};
  }
  // Reads activeSelf, the slot's own switch, so a hidden parent panel does not change the count;
  // the bool adds 0 or 1.
  int ActiveSlots() {
    int n = 0;
    for (auto& s : pc()->_imageList) n += s->gameObject()->activeSelf();
    return n;
  }
  int ActiveResults() {
    int n = 0;
    for (auto& s : pc()->_resultImageList) n += s->gameObject()->activeSelf();
    return n;
  }
  // The controller blocks taps by switching this object off, so its activeSelf tells whether input
  // is on.
  engine::GameObject* EventSystem() { return pc()->_eventSystem.get(); }
  // Sets the time left (the timer runs from the next frame).
  void SetTimer(float t) { pc()->_timer = t; }
};

TEST_F(QuizRun, StartDrawsADeckShowsTheFirstGridAndWaitsBeforeTheTimer) {
  StartRun(Endless("chara03", 6));
  EXPECT_EQ(PanelController::gameCount, 1);
  EXPECT_EQ(gm()->saveData.currentQList.size(), 200u);
  EXPECT_EQ(ActiveSlots(), 6);
  int correct = 0;
  for (int i = 0; i < 36; ++i) {
    auto* img = pc()->_imageList[std::size_t(i)].get();
    // Slots from 6 up must be switched off; skipping them here keeps leftover sprites out of the
    // count of correct portraits.
    if (i >= 6) {
      EXPECT_FALSE(img->gameObject()->activeSelf()) << i;
      continue;
    }
    // Counted without looking at _correctNo. If that index pointed outside the grid, the next
    // check would pass with six wrong portraits, and only the total of 1 would catch it.
    correct += engine::SpriteName(img->sprite) == "chara03_a";
    EXPECT_EQ(engine::SpriteName(img->sprite), i == pc()->_correctNo ? "chara03_a" : "chara03_n");
  }
  EXPECT_EQ(correct, 1);
  EXPECT_EQ(ads()->bannerState(), "removed");
  EXPECT_EQ(ads()->interstitialRequests(), 0);
  // No timer and no input before 1.05 s.
  Advance(1.0);
  EXPECT_FLOAT_EQ(pc()->_timer, 10);
  EXPECT_FALSE(EventSystem()->activeSelf());
  // 1.0 + 0.1 = 1.1 s since the start, just past 1.05 s, so the timer has begun to fall from 10
  // but has lost only a small part of a second.
  Advance(0.1);
  EXPECT_TRUE(pc()->_timerFlag);
  EXPECT_TRUE(EventSystem()->activeSelf());
  EXPECT_LT(pc()->_timer, 10);
  EXPECT_NEAR(pc()->_timerImage->fillAmount, pc()->_timer / 10, 1e-6);
}

TEST_F(QuizRun, RightTapsHireAddFiveSecondsCappedAtTenAndAdvance) {
  StartRun(InOrder({{"chara01", 4}, {"chara02", 5}, {"chara03", 7}, {"chara04", 13}}));
  UntilPlaying();
  // 7 + 5 would be 12, so this tap meets the cap. No frame runs between setting the timer and
  // reading it, which is why exactly 10 can be expected.
  SetTimer(7);
  TapRight();
  EXPECT_FLOAT_EQ(pc()->_timer, 10);
  EXPECT_EQ(pc()->_proglessNum, 1);
  // The label shows the number of the question now on screen, one more than the count already
  // answered.
  EXPECT_EQ(pc()->_proglessNumText->text, "2");
  EXPECT_EQ(engine::SpriteName(pc()->_charaImage->sprite), "chara01_a");
  EXPECT_EQ(pc()->_naiteisyaList, std::vector<std::string>{"chara01_a"});
  EXPECT_EQ(ActiveSlots(), 5);
  EXPECT_EQ(Played("seKoseiteki"), 1);
  // The animator's new state is read only after a frame has run; the fields checked above change
  // within the click itself.
  Step();
  EXPECT_EQ(ScreenAnimator()->state(), "correct");
  // 3 + 5 = 8 stays under the cap, so the plain bonus shows here.
  SetTimer(3);
  TapRight();
  EXPECT_NEAR(pc()->_timer, 8, 1e-5);
  EXPECT_EQ(pc()->_proglessNumText->text, "3");
  EXPECT_EQ(pc()->_gridLayoutGroup->cellSize.x, PanelController::CellSizeFor(7).x);
}

TEST_F(QuizRun, TheWarningBorderAndMusicPitchBlendInTheLastFiveSeconds) {
  StartRun(Endless());
  UntilPlaying();
  auto* bgm = sm()->bgmAudioSource.get();
  // One frame below 5.5 is still above five seconds, so neither the pitch nor the border may have
  // moved yet.
  SetTimer(5.5f);
  Step();
  EXPECT_FLOAT_EQ(bgm->pitch(), 1);
  EXPECT_EQ(pc()->_borderM->color, engine::Color::Clear());
  // The coming frame takes its own length off the timer, so adding it first makes the update see
  // 2.5. That is half of the five-second window: the pitch is 1 + 2.5 / 5 = 1.5 and the border is
  // halfway between the limit colour and clear.
  SetTimer(2.5f + engine::Time::deltaTime());
  Step();
  EXPECT_NEAR(bgm->pitch(), 1.5f, 1e-4);
  engine::Color mid = engine::Color::Lerp(pc()->_limitColor, engine::Color::Clear(), 0.5f);
  EXPECT_NEAR(pc()->_borderM->color.r, mid.r, 1e-4);
  EXPECT_NEAR(pc()->_borderM->color.a, mid.a, 1e-4);
  // A right tap with 3 s left resets both at once; they stay normal above five seconds.
  TapRight();
  // The tap lifts the timer from 2.5 to 7.5, and no frame has run since, so the click itself must
  // do the reset. The second that follows leaves about 6.5, still outside the warning.
  EXPECT_FLOAT_EQ(bgm->pitch(), 1);
  EXPECT_EQ(pc()->_borderM->color, engine::Color::Clear());
  Advance(1);
  EXPECT_FLOAT_EQ(bgm->pitch(), 1);
  // Near zero the full warning colour and double pitch.
  SetTimer(engine::Time::deltaTime() + 1e-4f);
  // Leaves 0.0001 s on the timer, as close to the end of the blend as possible without reaching
  // zero, where the run would end and the pitch go back to 1.
  Step();
  EXPECT_NEAR(bgm->pitch(), 2, 1e-3);
  EXPECT_NEAR(pc()->_borderM->color.r, pc()->_limitColor.r, 1e-3);
}

// In a window only what changed is drawn and sent: through the last five seconds the frames
// differ by the timer bar alone, but on the border's few colour steps, whose shown colour
// stays on the blend's line within half a step.
TEST_F(QuizRun, TheWarningFadeRepaintsTheBorderInFewStepsAndOnlyTheTimerBarBetween) {
  StartRun(Endless());
  UntilPlaying();
  // 5.2 - 0.1 leaves about 5.1 s, so the first draw list is taken just before the warning starts
  // and the loop sees the whole fade.
  SetTimer(5.2f);
  Advance(0.1);
  auto* border = pc()->_borderM.get();
  // Its band around the screen is several times the timer bar: repainted on one frame in five
  // at most, or the warning frames send more than twice what the calm ones do.
  constexpr int kMaxRepaints = 60;
  // A colour rounded to the nearest of colorSteps levels is off by at most half a level: 20 steps
  // would allow 0.025. With no steps set, the drawn alpha must match the blend exactly but for
  // float error.
  const float halfStep = border->colorSteps > 0 ? 0.5f / float(border->colorSteps) : 0;
  const engine::Color limit = pc()->_limitColor;
  const engine::DrawList first = world().BuildDrawList();
  const int w = first.width, h = first.height;
  // Draw commands carry no link to their image, so sprite and fill method together identify one.
  // Null means the image is not in this frame's list.
  auto find = [](const engine::DrawList& l, const engine::Image* img) -> const engine::DrawCmd* {
    for (const engine::DrawCmd& c : l.cmds)
      if (c.sprite == img->sprite && c.fillMethod == img->fillMethod) return &c;
    return nullptr;
  };
  const engine::DrawCmd* bar = find(first, pc()->_timerImage.get());
  ASSERT_TRUE(bar);
  // Uses the same rounding to whole pixels as the bounds below, so the two areas can be compared
  // without an off-by-one.
  const long long barArea = std::lround(bar->dst.w) * std::lround(bar->dst.h);
  // Tells FindDamage which pixels a command covers: here simply its destination rectangle, as one
  // rounded box.
  const engine::sdl::CommandBounds bounds = [](const engine::DrawCmd& c,
                                               std::vector<engine::sdl::comp::Box>& out) {
    out.push_back({int(std::lround(c.dst.x)), int(std::lround(c.dst.y)), int(std::lround(c.dst.w)),
                   int(std::lround(c.dst.h))});
  };
  engine::DrawList before = first;
  int frames = 0, repaints = 0;
  // The frame limit stops a timer that never runs out from hanging the test. At 60 frames a
  // second, 5.1 s is about 306 frames, which fits both this limit and the lower bound checked
  // after the loop.
  while (!pc()->_endFlag && frames < 400) {
    Step();
    ++frames;
    engine::DrawList now = world().BuildDrawList();
    const engine::DrawCmd* was = find(before, border);
    const engine::DrawCmd* is = find(now, border);
    if (is) {
      const engine::Color exact = border->color;
      EXPECT_NEAR(is->color.a, exact.a, halfStep + 1e-6f) << frames;
      // Fading towards clear scales the channels together, so red and green must keep their ratio
      // to alpha. Rounding them separately would let the hue drift from step to step.
      EXPECT_NEAR(is->color.r, limit.r * is->color.a, 1e-3f) << frames;
      EXPECT_NEAR(is->color.g, limit.g * is->color.a, 1e-3f) << frames;
    }
    // A repaint is the border appearing, vanishing or changing colour between two frames. The
    // order matters: if the first test is false and `is` is set, `was` is set too, so it can be
    // dereferenced.
    if ((was == nullptr) != (is == nullptr) || (is && was->color != is->color)) {
      ++repaints;
    } else if (!pc()->_endFlag) {
      // On a frame that leaves the border alone, the changed boxes together may cover no more than
      // the timer bar. The frame that ends the run is left out, because the end changes other
      // parts of the screen.
      std::vector<engine::sdl::comp::Box> out;
      // One entry per command of the previous frame, all zero, so no command is marked as settled.
      const std::vector<std::uint8_t> settled(before.cmds.size(), 0);
      ASSERT_TRUE(engine::sdl::FindDamage(now, before, settled, w, h, bounds, out)) << frames;
      long long area = 0;
      for (const auto& b : out) area += 1LL * b.w * b.h;
      EXPECT_LE(area, barArea) << frames;
    }
    // Moves the baseline on by one frame, so the damage is measured between neighbours and does
    // not pile up over the fade.
    before = std::move(now);
  }
  EXPECT_GT(frames, 290);
  EXPECT_LE(repaints, kMaxRepaints);
  EXPECT_GE(repaints, 20);  // still a fade, not a jump
}

TEST_F(QuizRun, LeavingTheScreenWithTheMusicRaisedPutsItsPitchBack) {
  for (const char* next : {"Title", "List"}) {
    StartRun(Endless());
    UntilPlaying();
    // After one more frame slightly under 1 s is left, which puts the pitch a little above 1.8.
    // The assert makes sure it really was raised, or the check after leaving would prove nothing.
    SetTimer(1);
    Step();
    ASSERT_GT(sm()->bgmAudioSource->pitch(), 1.5f) << next;
    // Leaves with the run still going, so the reset at a run's end never happens. The music source
    // outlives the scene and would carry the raised pitch into the next screen.
    world().LoadScene(next);
    Step();
    EXPECT_FLOAT_EQ(sm()->bgmAudioSource->pitch(), 1) << next;
  }
}

TEST_F(QuizRun, AWrongTapCostsHalfASecondAndBlocksInputWhileTheTimerRuns) {
  StartRun(Endless());
  UntilPlaying();
  SetTimer(8);
  engine::GameObject* wrong = Slot(WrongSlot())->gameObject();
  TapThroughInput(wrong);
  float afterTap = pc()->_timer;
  // 0.5 s for the wrong tap, plus the one frame that TapThroughInput steps to deliver it.
  EXPECT_NEAR(afterTap, 8 - 0.5f - engine::Time::deltaTime(), 1e-4);
  EXPECT_EQ(wrong->GetComponent<engine::Animator>()->state(), "missEffect");
  EXPECT_EQ(Played("seBotukosei"), 1);
  // For 0.51 s no tap is taken, even on the right portrait, while the timer keeps running.
  Advance(0.45);
  EXPECT_FALSE(EventSystem()->activeSelf());
  EXPECT_NEAR(pc()->_timer, afterTap - 0.45f, 0.02f);
  // Sent as real input, because calling click directly would skip the disabled event system that
  // is being tested.
  TapThroughInput(Slot(pc()->_correctNo)->gameObject());
  EXPECT_EQ(pc()->_proglessNum, 0);
  // The 0.45 s, the frame stepped by the refused tap and this 0.05 s together pass the 0.51 s
  // block; without that frame they would add up to only 0.50 s.
  Advance(0.05);
  EXPECT_TRUE(EventSystem()->activeSelf());
  TapThroughInput(Slot(pc()->_correctNo)->gameObject());
  EXPECT_EQ(pc()->_proglessNum, 1);
}

TEST_F(QuizRun, AWrongTapWithLittleTimeLeftEndsTheRunAtTheNextFrame) {
  StartRun(Endless());
  UntilPlaying();
  // 0.4 - 0.5 puts the timer below zero. The click only takes the time off; the end comes when the
  // next frame looks at the timer.
  SetTimer(0.4f);
  TapWrong();
  EXPECT_FALSE(pc()->_endFlag);
  Step();
  EXPECT_TRUE(pc()->_endFlag);
}

TEST_F(QuizRun, TheTimerEndsTheRunAndLaterTapsChangeNothing) {
  StartRun(Endless("chara05", 6));
  UntilPlaying();
  TapRight();
  TapRight();
  // Kept from before the end, since this is the one portrait of the six that must stay idle while
  // the others play the miss effect.
  int correctNo = pc()->_correctNo;
  UntilEnd();
  EXPECT_FLOAT_EQ(pc()->_timerImage->fillAmount, 0);
  EXPECT_FLOAT_EQ(sm()->bgmAudioSource->pitch(), 1);
  EXPECT_EQ(Played("seLastExplode"), 1);
  Step();
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(
        pc()->_imageList[std::size_t(i)]->gameObject()->GetComponent<engine::Animator>()->state(),
        i == correctNo ? "idle" : "missEffect")
        << i;
  EXPECT_EQ(ScreenAnimator()->state(), "result");
  float t = pc()->_timer;
  // These taps call click directly, past the event system, so click itself has to refuse them once
  // the run is over. The timer is compared exactly: neither the bonus, the penalty nor the frame
  // may touch it.
  TapRight();
  TapWrong();
  Step();
  EXPECT_EQ(pc()->_proglessNum, 2);
  EXPECT_EQ(pc()->_timer, t);
  EXPECT_EQ(pc()->_naiteisyaList.size(), 2u);
}

TEST_F(QuizRun, TheResultPanelFillsOnTimeAndTheRecordIsStored) {
  // The same applicant twice in one run, plus one already hired before.
  gm()->saveData.nList = {"chara02_a"};
  // Four questions for three right taps: the last stays unanswered, so the timer ends the run and
  // not the finished deck.
  StartRun(InOrder({{"chara01", 4}, {"chara01", 4}, {"chara02", 4}, {"chara03", 4}}));
  UntilPlaying();
  TapRight();
  TapRight();
  TapRight();
  // Half a frame of time is certain to run out in the next step, which fixes the moment of the end
  // for the timings below.
  SetTimer(engine::Time::deltaTime() / 2);
  Step();
  ASSERT_TRUE(pc()->_endFlag);
  // Stored at the end, merged without duplicates, in order of first hire.
  std::vector<std::string> want = {"chara02_a", "chara01_a"};
  EXPECT_EQ(gm()->saveData.nList, want);
  auto stored =
      engine::JsonUtility::FromJson<game::SaveData>(engine::PlayerPrefs::GetString("SAVEDATA"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->nList, want);
  EXPECT_EQ(stored->currentQList.size(), 4u);

  // One second after the end, then one portrait every 0.03 s; the text after the last one.
  const double end = world().time, dt = 1.0 / 240;
  std::vector<double> shownAt;
  double textAt = -1;
  while (world().time < end + 1.5) {
    Step(1, dt);
    while (int(shownAt.size()) < ActiveResults()) shownAt.push_back(world().time - end);
    if (textAt < 0 && !pc()->_resultText->text.empty()) textAt = world().time - end;
  }
  ASSERT_EQ(shownAt.size(), 3u);  // duplicates fill their own slots
  for (int i = 0; i < 3; ++i) {
    // Each wait ends on the first frame at or after its time: at most a frame late per wait.
    double due = 1.0 + 0.03 * (i + 1);
    // For the third portrait, i = 2, the due time is 1.0 + 0.09 = 1.09 s. Four waits have passed
    // by then, the first second and three gaps, so it may be up to 4/240 s late, about 1.107 s.
    EXPECT_GE(shownAt[std::size_t(i)], due - 1e-6) << i;
    EXPECT_LE(shownAt[std::size_t(i)], due + (i + 2) * dt + 1e-6) << i;
  }
  EXPECT_NEAR(textAt, shownAt.back(), 1e-9);
  EXPECT_EQ(engine::SpriteName(pc()->_resultImageList[1]->sprite), "chara01_a");
  EXPECT_EQ(engine::SpriteName(pc()->_resultImageList[2]->sprite), "chara02_a");
  EXPECT_FLOAT_EQ(pc()->scrollRect->verticalNormalizedPosition, 0);
  // The text counts right taps, so it says 3 although only chara01_a was new to the stored list.
  EXPECT_EQ(pc()->_resultText->text, "3人录取!");
}

TEST_F(QuizRun, ARunWithoutHiresShowsZeroAndStoresOnlyTheNewDeck) {
  gm()->saveData.nList = {"chara09_b"};
  StartRun(Endless());
  UntilEnd();
  Advance(1.5);
  EXPECT_EQ(pc()->_resultText->text, "0人录取!");
  EXPECT_EQ(ActiveResults(), 0);
  auto stored =
      engine::JsonUtility::FromJson<game::SaveData>(engine::PlayerPrefs::GetString("SAVEDATA"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->nList, std::vector<std::string>{"chara09_b"});
  // The run adds no names, yet the record is still written, so the deck drawn for this run must be
  // in it.
  EXPECT_EQ(stored->currentQList, gm()->saveData.currentQList);
}

TEST_F(QuizRun, ResultAndAdBreakAlternateAcrossRuns) {
  struct Want {
    const char* state;
    int gameOver;
    int interstitials;
  } runs[] = {{"result", 0, 0}, {"cm_result", 1, 1}, {"result", 1, 1}, {"cm_result", 2, 2}};
  // The runs share one fixture, so the run count carries over, and the sound and ad numbers in the
  // table are totals so far, not per run.
  for (const Want& w : runs) {
    StartRun(Endless());
    UntilEnd();
    Step();
    EXPECT_EQ(ScreenAnimator()->state(), w.state);
    EXPECT_EQ(Played("seGameOver"), w.gameOver);
    EXPECT_EQ(ads()->interstitialRequests(), w.interstitials);
  }
  // Four runs make two full pairs of plain result and ad break, which brings the count back to
  // zero.
  EXPECT_EQ(PanelController::gameCount, 0);
}

TEST_F(QuizRun, LeavingARunStoresNothingButStillCountsIt) {
  StartRun(Endless());
  UntilPlaying();
  TapRight();
  world().LoadScene("Title");
  Step();
  // The key is absent altogether: a scene change is neither a run's end nor a pause from the
  // system, the two moments at which these tests see the record written.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("SAVEDATA"));
  EXPECT_TRUE(gm()->saveData.nList.empty());
  // The run is counted when it starts, so leaving early does not take it back.
  EXPECT_EQ(PanelController::gameCount, 1);
}

// A page or app the system may end while away: the hires so far are in the stored record as
// it goes, the run goes on when it comes back, and its end adds nobody twice nor a part-run best.
TEST_F(QuizRun, GoingAwayMidRunStoresTheHiresSoFarAndTheRunGoesOn) {
  gm()->saveData.nList = {"chara02_a"};
  StartRun(InOrder({{"chara01", 4}, {"chara03", 4}, {"chara01", 4}, {"chara04", 4}}));
  UntilPlaying();
  TapRight();
  TapRight();
  using T = engine::InputEvent::Type;
  // The last field is the pause flag: true for going away, false for the return further down.
  world().pendingInput().push_back({T::Pause, 0, 0, 0, true});
  Step();
  auto stored =
      engine::JsonUtility::FromJson<game::SaveData>(engine::PlayerPrefs::GetString("SAVEDATA"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->nList, (std::vector<std::string>{"chara02_a", "chara01_a", "chara03_a"}));
  // The run may still go on, so its two hires so far must not be kept as a best.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("BESTRUN"));
  world().pendingInput().push_back({T::Pause, 0, 0, 0, false});
  Step();
  ASSERT_FALSE(pc()->_endFlag);
  // The third question is chara01 again. The names stored on going away are merged once more at
  // the end, and the list must stay at three.
  TapRight();
  SetTimer(engine::Time::deltaTime() / 2);
  Step();
  ASSERT_TRUE(pc()->_endFlag);
  EXPECT_EQ(gm()->saveData.nList,
            (std::vector<std::string>{"chara02_a", "chara01_a", "chara03_a"}));
  // The best counts right taps, repeats included: three here, though the list grew by only two.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BESTRUN"), 3);
}

// Every count of the shipped table, and a few that are not: rows as the screen lays them out.
TEST_F(QuizRun, GridLaysOutSquaresAsSquaresWithNoLonePortraitCentredOnTheBoard) {
  struct Case {
    int num;
    std::vector<int> rows;  // portraits per row, top to bottom
  } cases[] = {{4, {2, 2}},           {6, {3, 3}},           {9, {3, 3, 3}},
               {12, {4, 4, 4}},       {16, {4, 4, 4, 4}},    {20, {5, 5, 5, 5}},
               {25, {5, 5, 5, 5, 5}}, {30, {6, 6, 6, 6, 6}}, {36, {6, 6, 6, 6, 6, 6}},
               {7, {4, 3}},           {13, {5, 5, 3}},       {21, {6, 6, 6, 3}}};
  std::vector<std::pair<std::string, int>> order;
  for (const Case& c : cases) order.push_back({"chara01", c.num});
  // There is no wait for the run's input: click takes direct taps before the event system is on,
  // and only the layout matters here.
  StartRun(InOrder(order));
  for (const Case& c : cases) {
    world().Layout();
    std::vector<int> rows;
    // Starts far above any real position, so the first portrait always opens a row.
    float lastTop = 1e9f;
    for (int i = 0; i < c.num; ++i) {
      const auto& r = pc()->_imageList[std::size_t(i)]->gameObject()->rect.world;
      // Slots are visited in order, so a top edge that differs from the previous one by more than
      // half a unit means a new row. Seven portraits give four equal tops, then three lower ones:
      // {4, 3}.
      if (std::abs(r.yMax() - lastTop) > 0.5f) rows.push_back(0);
      lastTop = r.yMax();
      ++rows.back();
    }
    EXPECT_EQ(rows, c.rows) << "num " << c.num;
    const auto& grid = pc()->_gridLayoutGroup->gameObject()->rect.world;
    const auto& board = pc()->_gridLayoutGroup->gameObject()->parent()->rect.world;
    EXPECT_NEAR(grid.x + grid.width / 2, board.x + board.width / 2, 0.5f) << c.num;
    EXPECT_NEAR(grid.y + grid.height / 2, board.y + board.height / 2, 0.5f) << c.num;
    for (int i = 0; i < c.num; ++i) {
      const auto& r = pc()->_imageList[std::size_t(i)]->gameObject()->rect.world;
      EXPECT_TRUE(r.x >= board.x && r.xMax() <= board.xMax() && r.y >= board.y &&
                  r.yMax() <= board.yMax())
          << "num " << c.num << " slot " << i << " leaves the board";
    }
    // Moves on to the next count in the table; on the last one it finishes the deck, after the
    // checks are done.
    TapRight();
  }
}

// The counts come in pairs from both ends of a size band, such as 4 and 5 or 12 and 13, so a limit
// shifted by one in CellSizeFor shows up on one side.
TEST_F(QuizRun, CellSizeSwitchesAtEachBoundary) {
  struct Case {
    int num;
    float w, h;
  } cases[] = {{1, 220, 350},         {4, 220, 350},         {5, 200, 318.18f},
               {6, 200, 318.18f},     {7, 146.67f, 233.33f}, {12, 146.67f, 233.33f},
               {13, 110, 175},        {20, 110, 175},        {21, 93.62f, 148.94f},
               {30, 93.62f, 148.94f}, {31, 73.33f, 116.67f}, {36, 73.33f, 116.67f}};
  for (const Case& c : cases) {
    auto s = PanelController::CellSizeFor(c.num);
    EXPECT_NEAR(s.x, c.w, 0.01f) << c.num;
    EXPECT_NEAR(s.y, c.h, 0.01f) << c.num;
  }
  // Through the screen: the grid takes the size of each question, and every size fits.
  StartRun(InOrder({{"chara01", 4},
                    {"chara02", 5},
                    {"chara03", 7},
                    {"chara04", 13},
                    {"chara05", 21},
                    {"chara06", 36}}));
  for (int q = 0; q < 6; ++q) {
    int num = gm()->saveData.currentQList[std::size_t(q)].num;
    EXPECT_EQ(pc()->_gridLayoutGroup->cellSize, PanelController::CellSizeFor(num));
    EXPECT_EQ(ActiveSlots(), num);
    // The rectangles are recomputed only by a layout pass; without it they could still describe
    // the previous question.
    world().Layout();
    const auto& board = pc()->_gridLayoutGroup->gameObject()->rect.world;
    for (int i = 0; i < num; ++i) {
      const auto& r = pc()->_imageList[std::size_t(i)]->gameObject()->rect.world;
      // The bottom and right edges are where a grid filled from the top left would spill over if
      // the cells were too large for the count.
      EXPECT_GE(r.y, board.y - 0.5f) << "num " << num << " slot " << i;
      EXPECT_LE(r.xMax(), board.xMax() + 0.5f) << "num " << num << " slot " << i;
    }
    TapRight();
  }
}

TEST_F(QuizRun, AQuestionWhoseTwoImagesAreTheSameAcceptsEveryPortrait) {
  StartRun({Question(1, 1, 1, 200, "chara07_n", "chara07_n", 9)});
  UntilPlaying();
  // Picks a slot that is surely not _correctNo: 3, or 4 when 3 is the correct one. Its tap counts
  // as right, so acceptance cannot depend on the slot number alone.
  pc()->click(Slot(pc()->_correctNo == 3 ? 4 : 3));
  EXPECT_EQ(pc()->_proglessNum, 1);
}

TEST_F(QuizRun, AnsweringTheWholeDeckEndsTheRunAsFinished) {
  StartRun(InOrder({{"chara01", 4}, {"chara02", 4}}));
  UntilPlaying();
  TapRight();
  EXPECT_EQ(pc()->_proglessNumText->text, "2");
  TapRight();
  // No frame is stepped after the last tap, so the end must come from the click itself and not
  // from the timer.
  EXPECT_TRUE(pc()->_endFlag);
  EXPECT_EQ(pc()->_proglessNum, 2);
  // There is no third question, so the label stays at 2 and does not move on to 3.
  EXPECT_EQ(pc()->_proglessNumText->text, "2");
  Advance(1.5);
  EXPECT_EQ(pc()->_resultText->text, "2人录取!");
  EXPECT_EQ(gm()->saveData.nList, (std::vector<std::string>{"chara01_a", "chara02_a"}));
}

TEST_F(QuizRun, AnEmptyDeckShowsAMessageInsteadOfARun) {
  // Has to exist before the scene loads, since it records only what is logged during its lifetime.
  gametest::LogCapture log;
  StartRun({});
  EXPECT_TRUE(pc()->_messageText->gameObject()->activeInHierarchy());
  EXPECT_EQ(ActiveSlots(), 0);
  // Well past the 1.05 s after which a normal run would have switched its timer on.
  Advance(2);
  EXPECT_FALSE(pc()->_timerFlag);
  EXPECT_EQ(log.Count("question deck is empty", engine::LogType::Error), 1);
}

TEST_F(QuizRun, AnEmptyRunSaysSoInTheBoxWithoutConfettiAndAHiringRunHasConfetti) {
  StartRun(Endless());
  UntilEnd();
  // Outlasts the one-second wait and the portraits, 0.03 s each, so the result panel has settled
  // before it is read.
  Advance(1.5);
  EXPECT_TRUE(pc()->_noHireView->activeSelf());
  EXPECT_FALSE(pc()->_confetti->activeSelf());
  EXPECT_FALSE(pc()->_newBestMark->activeSelf());
  EXPECT_FALSE(pc()->newBest());  // 0 beats nothing

  StartRun(Endless());
  UntilPlaying();
  TapRight();
  UntilEnd();
  Advance(1.5);
  EXPECT_FALSE(pc()->_noHireView->activeSelf());
  EXPECT_TRUE(pc()->_confetti->activeSelf());
}

TEST_F(QuizRun, TheWarningBorderIsGoneWhenTheResultPanelIsUp) {
  StartRun(Endless());
  UntilPlaying();
  SetTimer(0.5f);
  // About 0.05 s remains, so the border is at nearly its full colour. That makes the zero alpha at
  // the end a real change and not a border that never showed.
  Advance(0.45);
  ASSERT_FALSE(pc()->_endFlag);
  EXPECT_GT(pc()->_borderM->color.a, 0.8f);
  UntilEnd();
  auto* result = pc()->gameObject()->Find("ResultPanel");
  for (int i = 0; i < 600 && !result->activeSelf(); ++i) Step();
  ASSERT_TRUE(result->activeSelf());
  EXPECT_EQ(pc()->_borderM->color.a, 0);
}

TEST_F(QuizRun, TheBestRunIsKeptInItsOwnKeyAndMarkedOnlyWhenBeaten) {
  const std::string before = engine::PlayerPrefs::GetString("SAVEDATA");
  struct Run {
    int hires;
    bool newBest;
    int best;
  } runs[] = {{2, true, 2}, {1, false, 2}, {2, false, 2}, {3, true, 3}};
  // The best carries over from run to run: 2 sets it, 1 and an equal 2 leave it unmarked, and 3
  // beats it.
  for (const Run& r : runs) {
    SCOPED_TRACE(r.hires);
    StartRun(Endless());
    UntilPlaying();
    for (int i = 0; i < r.hires; ++i) TapRight();
    UntilEnd();
    Advance(1.5);
    EXPECT_EQ(pc()->newBest(), r.newBest);
    EXPECT_EQ(pc()->_newBestMark->activeSelf(), r.newBest);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(game::GameManager::kBestKey), r.best);
  }
  // The record's own format is unchanged: no best-run member in it.
  EXPECT_EQ(engine::PlayerPrefs::GetString("SAVEDATA").find("best"), std::string::npos);
}

TEST_F(QuizRun, PauseFreezesTheRunAndSilencesItsSoundsUntilResumed) {
  StartRun(Endless());
  UntilPlaying();
  TapRight();
  // Inside the warning, at a pitch of about 1.2, so that the resume has a raised pitch to bring
  // back and not just the normal 1.
  SetTimer(4);
  Step();
  auto* bgm = sm()->bgmAudioSource.get();
  TapThroughInput(Find("Canvas/GamePanel/SafeArea/Header/PauseButton"));
  ASSERT_TRUE(pc()->IsPaused());
  EXPECT_TRUE(corvane::CorvaneSystem::IsGamePause());
  EXPECT_TRUE(pc()->_pauseDialog->activeSelf());
  EXPECT_EQ(bgm->pitch(), 0);
  EXPECT_EQ(sm()->seAudioSource->pitch(), 0);
  const float left = pc()->_timer;
  // An unfrozen timer would lose three of its four seconds here.
  Advance(3);
  EXPECT_EQ(pc()->_timer, left);
  // The dialog's backdrop keeps taps off the grid.
  TapThroughInput(pc()->_imageList[std::size_t(pc()->_correctNo)]->gameObject());
  EXPECT_EQ(pc()->_naiteisyaList.size(), 1u);
  TapThroughInput(Find("Canvas/GamePanel/PauseDialog/ResumeButton"));
  EXPECT_FALSE(pc()->IsPaused());
  EXPECT_FALSE(corvane::CorvaneSystem::IsGamePause());
  EXPECT_FALSE(pc()->_pauseDialog->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Step();
  EXPECT_LT(pc()->_timer, left);
  EXPECT_GT(bgm->pitch(), 1);  // the warning's pitch is back
}

TEST_F(QuizRun, TheBackButtonPausesARunAndEndRunEndsItAsTheTimerWould) {
  gm()->saveData.nList = {"chara09_b"};
  StartRun(Endless());
  UntilPlaying();
  TapRight();
  TapRight();
  TapThroughInput(Find("Canvas/GamePanel/SafeArea/Header/BackButton"));
  ASSERT_TRUE(pc()->IsPaused());
  // Gives a scene change time to happen, had the button started one, before the scene name is
  // checked.
  Advance(1);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Main");  // not thrown away
  TapThroughInput(Find("Canvas/GamePanel/PauseDialog/EndButton"));
  EXPECT_TRUE(pc()->_endFlag);
  EXPECT_FALSE(pc()->IsPaused());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  Step();
  EXPECT_EQ(ScreenAnimator()->state(), "result");
  auto stored =
      engine::JsonUtility::FromJson<game::SaveData>(engine::PlayerPrefs::GetString("SAVEDATA"));
  ASSERT_TRUE(stored);
  // Both hires were chara01_a, so the stored list gains one name while the result below still
  // counts and shows two.
  EXPECT_EQ(stored->nList, (std::vector<std::string>{"chara09_b", "chara01_a"}));
  Advance(1.5);
  EXPECT_EQ(pc()->_resultText->text, "2人录取!");
  EXPECT_EQ(ActiveResults(), 2);
  // Once over, the back button leaves for the title.
  TapThroughInput(Find("Canvas/GamePanel/SafeArea/Header/BackButton"));
  EXPECT_FALSE(pc()->IsPaused());
}

TEST_F(QuizRun, PausingInTheIntroOrAWrongTapsBlockStillTakesTheDialogsTaps) {
  StartRun(Endless());
  Advance(0.4);   // the curtain has faded out
  // The event system is off until 1.05 s, so pausing here has to let taps through for the dialog,
  // or it could not be closed.
  pc()->Pause();  // the intro: the run's input is not on yet
  TapThroughInput(Find("Canvas/GamePanel/PauseDialog/ResumeButton"));
  EXPECT_FALSE(pc()->IsPaused());
  UntilPlaying();
  // The same for the half-second block after a wrong tap: the dialog must work during it, and the
  // block must still end by itself once the run goes on.
  TapWrong();
  pc()->Pause();
  TapThroughInput(Find("Canvas/GamePanel/PauseDialog/ResumeButton"));
  EXPECT_FALSE(pc()->IsPaused());
  Advance(0.6);  // the block ends as it would have
  EXPECT_TRUE(pc()->_eventSystem->activeSelf());
}

TEST_F(QuizRun, LeavingAPausedRunLetsTimeRunAgain) {
  StartRun(Endless());
  UntilPlaying();
  pc()->Pause();
  // Time scale and pause flag are global, so a run that left them set would freeze the title
  // screen. The hold on pop-ups has to be given up here as well.
  world().LoadScene("Title");
  Step();
  EXPECT_FALSE(corvane::CorvaneSystem::IsGamePause());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(corvane::CVInterruptGate::IsHeld());
}

TEST_F(QuizRun, ARunStartedOverAnotherKeepsItsOwnHoldOnPopUps) {
  StartRun(Endless());
  UntilPlaying();
  // The old screen goes away while the new one starts. Whichever happens first, the old run's
  // release must not drop the hold of the new one.
  StartRun(Endless());  // the screen loaded again over the running one
  EXPECT_TRUE(corvane::CVInterruptGate::IsHeld());
  UntilEnd();
  EXPECT_FALSE(corvane::CVInterruptGate::IsHeld());
}

TEST_F(QuizRun, PopUpsAskedForDuringARunWaitForItsEnd) {
  int shown = 0;
  StartRun(Endless());
  EXPECT_TRUE(corvane::CVInterruptGate::IsHeld());
  UntilPlaying();
  // The gate is held, so the callbacks are kept and not run. Adding 1 and 10 lets the sum tell
  // which of them ran: 11 means both, once each.
  corvane::CVInterruptGate::WhenOpen([&] { ++shown; });
  corvane::CVInterruptGate::WhenOpen([&] { shown += 10; });
  Advance(2);
  EXPECT_EQ(shown, 0);
  UntilEnd();
  Step();
  EXPECT_EQ(shown, 11);  // in the frame after the end, in the order asked
  corvane::CVInterruptGate::WhenOpen([&] { ++shown; });
  // No frame is stepped in between: with the gate open, the callback runs inside the WhenOpen
  // call.
  EXPECT_EQ(shown, 12);  // the result panel is no run: at once
}

}  // namespace
