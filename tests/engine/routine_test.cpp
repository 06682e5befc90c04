// routine_test.cpp: routines on scaled time, their end with the object, and calls by name.
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/world.h"
#include "tests/support/engine_fixture.h"

namespace {

// Test component whose counters show from outside how far its routines have run and how often its
// bound method was called.
class Waiter : public engine::Component {
  ENGINE_COMPONENT(Waiter)
 public:
  Waiter() {
    // Invoke and SendMessage find the method by this string, so it must match the name the tests
    // pass.
    BindMethod("Ping", [this] { ++pings; });
  }
  engine::Routine WaitOne() {
    co_await engine::WaitForSeconds{1};
    // Unscaled time is recorded so that the effect of the scale shows: one scaled second at scale
    // 0.5 ends near 2, at scale 2 near 0.5.
    doneAt = engine::Time::unscaledTime();
  }
  engine::Routine CountFrames() {
    for (;;) {
      // Counted before the wait, so starting the routine already gives 1, without a frame step.
      ++frames;
      co_await engine::NextFrame{};
    }
  }
  // Negative means the wait has not finished, as no clock value is below zero.
  float doneAt = -1;
  int frames = 0;
  int pings = 0;
};

using Routines = testsupport::EngineTest;

TEST_F(Routines, WaitFollowsTheTimeScale) {
  struct Case {
    float scale;
    float expectDone;  // unscaled seconds; < 0: never within 5 s
  };
  for (Case c : {Case{1, 1}, Case{0.5f, 2}, Case{2, 0.5f}, Case{0, -1}}) {
    SCOPED_TRACE(c.scale);
    // The old world is destroyed before the next is built; plain assignment would have both alive
    // at once, and CreateObject is not told which to use.
    world_.reset();
    world_ = std::make_unique<engine::World>();
    auto* w = engine::CreateObject("w")->AddComponent<Waiter>();
    engine::Time::setTimeScale(c.scale);
    w->StartCoroutine(w->WaitOne());
    Advance(5, 0.01);
    if (c.expectDone < 0) {
      EXPECT_LT(w->doneAt, 0);
    } else {
      // The wait can only end on a frame, so it may be late by one step of 0.01 s plus rounding.
      EXPECT_NEAR(w->doneAt, c.expectDone, 0.011);
      // Ending early is not allowed; the 1e-4 only absorbs float error.
      EXPECT_GE(w->doneAt + 1e-4, c.expectDone);
    }
  }
}

TEST_F(Routines, RoutinesEndWithTheirObjectAndOnDeactivation) {
  auto* obj = engine::CreateObject("w");
  auto* w = obj->AddComponent<Waiter>();
  w->StartCoroutine(w->CountFrames());
  EXPECT_EQ(w->frames, 1);  // runs at once to its first wait
  Step(3);
  // One run at the start plus one for each of the three steps.
  EXPECT_EQ(w->frames, 4);
  obj->SetActive(false);
  Step(3);
  obj->SetActive(true);
  Step(3);
  EXPECT_EQ(w->frames, 4);  // deactivation stopped it for good
  // A fresh routine is started so that one is really waiting when the object is destroyed.
  w->StartCoroutine(w->CountFrames());
  engine::Destroy(obj);
  Step(3);  // no crash: the routine died with its component
}

TEST_F(Routines, DelayedCallByNameRunsOnceOnScaledTime) {
  auto* w = engine::CreateObject("w")->AddComponent<Waiter>();
  w->Invoke("Ping", 0.5f);
  Advance(0.49, 0.01);
  EXPECT_EQ(w->pings, 0);
  // The clock goes from 0.49 to 0.52, passing 0.5 without depending on how the summed steps round
  // at the exact limit.
  Advance(0.03, 0.01);
  EXPECT_EQ(w->pings, 1);
  Advance(1, 0.01);
  EXPECT_EQ(w->pings, 1);
  w->Invoke("Ping", 0.1f);
  engine::Destroy(w->gameObject());
  Advance(0.5, 0.01);  // owner gone: the call is dropped
}

TEST_F(Routines, FrameStepIsClampedAfterAStall) {
  Step(1, 5.0);
  // Only the scaled delta is capped, at a third of a second; the unscaled one still reports the
  // full 5 s stall.
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 5.0f);
}

TEST_F(Routines, MessagesByNameReachEveryComponentOfTheObject) {
  auto* o = engine::CreateObject("o");
  auto* a = o->AddComponent<Waiter>();
  auto* b = o->AddComponent<Waiter>();
  EXPECT_TRUE(o->SendMessage("Ping"));
  EXPECT_FALSE(o->SendMessage("Nope"));
  // One call for each of the two components; the unknown name adds nothing and is reported by the
  // false result.
  EXPECT_EQ(a->pings + b->pings, 2);
}

}  // namespace
