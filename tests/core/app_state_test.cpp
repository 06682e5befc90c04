// app_state_test.cpp: background/foreground announcements from the platform's pause and focus
// order, named callbacks, the game pause and the audio sources it silences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "framework/core/corvane_system.h"
#include "framework/core/cv_app_state.h"
#include "framework/core/sound_pause_components.h"
#include "tests/core/core_fixture.h"

namespace coretest {

using corvane::CorvaneSystem;
using corvane::CVAppState;
using corvane::EventParams;
using corvane::OnEvent;
using corvane::TEventLayer;
using corvane::TGlobalEvents;

// Simulated pause and focus notices go to CVAppState, which turns certain orders of them into
// background and foreground events on the shared GameEventMgr. The first fixture records named
// callbacks and bus events in one list, so the tests can check their relative order. The second
// half drives CorvaneSystem's game pause, with listeners noting the time scale at each
// announcement and SoundPauseComponents reacting to the same pause by changing pitch. Both halves
// depend on subscription and announcement order.
class AppStateTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    state = CVAppState::Instance();
    state->BindEvent_OnGameInBackgroud([this] { seen.push_back("bg-callback"); }, "probe");
    state->BindEvent_OnGameIsFocused([this] { seen.push_back("focus-callback"); }, "probe");
    // Listeners subscribed after CVAppState see each announcement after its own handler.
    bus().Subscribe(TGlobalEvents::APP_ISBACKGROUND, OnEvent(this, &AppStateTest::OnBg),
                    TEventLayer::KERNEL_EVT);
    bus().Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(this, &AppStateTest::OnFocus),
                    TEventLayer::KERNEL_EVT);
  }
  void OnBg(std::int32_t, EventParams) { seen.push_back("APP_ISBACKGROUND"); }
  void OnFocus(std::int32_t, EventParams) { seen.push_back("APP_ISFOCUS"); }
  corvane::GameEventMgr& bus() { return *corvane::GameEventMgr::Instance(); }

  void Apply(const std::string& steps) {
    // "P+" pause on, "P-" pause off, "F+" focus on, "F-" focus off, separated by spaces.
    for (std::size_t i = 0; i + 1 < steps.size(); i += 3) {
      // Each step takes three characters including its space. "P+ F-" has length 5, so i runs over
      // 0 and 3 and stops at 6; the last step needs no trailing space.
      bool on = steps[i + 1] == '+';
      if (steps[i] == 'P')
        world().NotifyPause(on);
      else
        world().NotifyFocus(on);
    }
  }

  CVAppState* state = nullptr;
  std::vector<std::string> seen;
};

// A focus change is announced only while the app is paused. Losing focus before the pause, as in
// the first row, therefore announces nothing, and neither does a dialog that only takes focus. In
// the third row the return is announced at F+, before P- arrives.
TEST_F(AppStateTest, AnnouncementsFollowThePauseAndFocusOrder) {
  using V = std::vector<std::string>;
  struct Row {
    const char* name;
    const char* steps;
    V expected;
  } rows[] = {
      {"focus lost, pause, resume, focus back", "F- P+ P- F+", {}},
      {"to the background", "P+ F-", {"bg-callback", "APP_ISBACKGROUND"}},
      {"there and back",
       "P+ F- F+ P-",
       {"bg-callback", "APP_ISBACKGROUND", "focus-callback", "APP_ISFOCUS"}},
      {"a dialog over the app", "F+ F- F+", {}},
  };
  for (const auto& row : rows) {
    seen.clear();
    world().NotifyFocus(true);  // start from a running, focused app
    world().NotifyPause(false);
    // After the "P+ F-" row the app is still paused, so the reset's focus notice announces a
    // return to the foreground. Clearing again keeps that out of the next row's result.
    seen.clear();
    Apply(row.steps);
    EXPECT_EQ(seen, row.expected) << row.name;
  }
}

TEST_F(AppStateTest, LogsTheFlagsAndTheAnnouncements) {
  Apply("P+ F- F+ P-");
  // Each notice logs both flags, whichever one changed. Apply has sent no focus step before P+,
  // and the first line shows isFocus False.
  EXPECT_EQ(Infos("[OnApplicationPause]isPause True isFocus False"), 1);
  EXPECT_EQ(Infos("[OnApplicationFocus]isPause True isFocus False"), 1);
  EXPECT_EQ(Infos("[OnApplicationFocus]isPause True isFocus True"), 1);
  EXPECT_EQ(Infos("[OnApplicationPause]isPause False isFocus True"), 1);
  EXPECT_EQ(Infos("[CVAppState]应用切入到了后台"), 1);
  EXPECT_EQ(Infos("[CVAppState]应用回到了前台"), 1);
}

TEST_F(AppStateTest, CallbacksByNameReplaceUnbindAndSkipEmptyOnes) {
  // "probe" already has a callback from SetUp; binding the name again replaces it, so
  // "focus-callback" must not appear below.
  state->BindEvent_OnGameIsFocused([this] { seen.push_back("second"); }, "probe");
  state->BindEvent_OnGameIsFocused(nullptr, "empty");
  // Names are case-sensitive: "Probe" is a second entry beside "probe".
  state->BindEvent_OnGameIsFocused([this] { seen.push_back("Probe"); }, "Probe");
  // Sending on the bus directly reaches CVAppState's own handler without any pause or focus
  // notice. The null callback is skipped and the others run in binding order.
  bus().Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "Probe", "APP_ISFOCUS"}));

  seen.clear();
  // One call removes the name from both the background and the foreground callbacks, so the
  // background event below reaches only the fixture's listener.
  state->UnBindEvent("probe");
  bus().Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  bus().Send(TGlobalEvents::APP_ISBACKGROUND, TEventLayer::KERNEL_EVT);
  EXPECT_EQ(seen, (std::vector<std::string>{"Probe", "APP_ISFOCUS", "APP_ISBACKGROUND"}));
}

TEST_F(AppStateTest, DestroyedStateUnsubscribesAndIsRemadeOnNextRead) {
  EXPECT_EQ(state->gameObject()->name, "[Singleton]CVAppState");
  engine::DestroyImmediate(state->gameObject());
  seen.clear();
  // The fixture's own subscription is still there, so the send succeeds, but the named callbacks
  // went with the destroyed component. The pointer in state must not be used from here on.
  EXPECT_TRUE(bus().Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT));
  EXPECT_EQ(seen, std::vector<std::string>{"APP_ISFOCUS"});
  CVAppState* again = CVAppState::Instance();
  ASSERT_NE(again, nullptr);
  // The new instance starts without callbacks, so users of the old one have to bind again.
  EXPECT_EQ(again->OnGameIsFocusedEvents.size(), 0u);
  seen.clear();
  Apply("P+ F-");
  // A single line means that only the new instance reacted to the notices.
  EXPECT_EQ(Infos("[CVAppState]应用切入到了后台"), 1);
}

// --- game pause

class GamePauseTest : public CoreTest {
 protected:
  // Notes the scale in force at the moment of the announcement, which reveals whether time was
  // changed before or after it.
  void OnPause(std::int32_t, EventParams) { scales.push_back(engine::Time::timeScale()); }
  void OnLive(std::int32_t, EventParams) { scales.push_back(engine::Time::timeScale()); }
  void Listen() {
    auto* bus = corvane::GameEventMgr::Instance();
    bus->Subscribe(TGlobalEvents::PAUSE_GAME, OnEvent(this, &GamePauseTest::OnPause),
                   TEventLayer::AUDIO_EVT);
    bus->Subscribe(TGlobalEvents::LIVE_GAME, OnEvent(this, &GamePauseTest::OnLive),
                   TEventLayer::AUDIO_EVT);
  }
  std::vector<float> scales;
};

TEST_F(GamePauseTest, PauseFreezesTimeAfterAnnouncingAndResumeRestoresBefore) {
  Listen();
  // A scale other than 1 tells restoring the earlier value apart from resetting to 1.
  engine::Time::setTimeScale(0.5f);
  CorvaneSystem::SetGamePauseActive(true);
  EXPECT_TRUE(CorvaneSystem::IsGamePause());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  const float frozenAt = engine::Time::time();
  Advance(1.0);
  // Advancing moves the world by a second, yet scaled game time stands still at scale 0.
  EXPECT_EQ(engine::Time::time(), frozenAt);
  CorvaneSystem::SetGamePauseActive(false);
  EXPECT_FALSE(CorvaneSystem::IsGamePause());
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_EQ(scales, (std::vector<float>{0.5f, 0.5f}));  // listeners see game time running
}

TEST_F(GamePauseTest, RepeatedRequestsKeepTheScaleFromBeforeTheFirstPause) {
  Listen();
  struct Row {
    const char* name;
    std::vector<bool> calls;
    float scaleAfter;
  } rows[] = {
      {"pause twice, resume", {true, true, false}, 0.75f},
      {"pause, resume twice", {true, false, false}, 0.75f},
      {"resume while running", {false}, 0.75f},
  };
  for (const auto& row : rows) {
    // Leave any pause before setting the scale, otherwise the row's first pause would count as a
    // repeat and would not save 0.75.
    if (CorvaneSystem::IsGamePause()) CorvaneSystem::SetGamePauseActive(false);
    engine::Time::setTimeScale(0.75f);
    scales.clear();
    for (bool p : row.calls) CorvaneSystem::SetGamePauseActive(p);
    EXPECT_EQ(engine::Time::timeScale(), row.scaleAfter) << row.name;
    EXPECT_EQ(scales.size(), row.calls.size()) << row.name;  // announced on every call
  }
}

TEST_F(GamePauseTest, SoundPauseSilencesItsSourcesAndRestoresPitchOne) {
  auto* holder = engine::CreateObject("Sounds");
  auto* s1 = holder->AddComponent<engine::AudioSource>();
  auto* s2 = engine::CreateObject("Music")->AddComponent<engine::AudioSource>();
  auto* gone = engine::CreateObject("Gone")->AddComponent<engine::AudioSource>();
  // Resuming sets the pitch to 1 and does not bring back this 1.7.
  s1->set_pitch(1.7f);
  auto* pauser = holder->AddComponent<corvane::SoundPauseComponents>();
  pauser->CAudiosources = std::vector<engine::Ref<engine::AudioSource>>{s1, s2, gone};
  auto* empty = engine::CreateObject("NoSources")->AddComponent<corvane::SoundPauseComponents>();
  (void)empty;
  // The list still refers to the destroyed source, so pausing must skip it and go on with the
  // others.
  engine::DestroyImmediate(gone->gameObject());

  CorvaneSystem::SetGamePauseActive(true);
  EXPECT_EQ(s1->pitch(), 0.0f);
  EXPECT_EQ(s2->pitch(), 0.0f);
  // Two components listen, and the one without sources warns as well.
  EXPECT_EQ(Warnings("SoundPauseEvents::SEND_GAME_PAUSE"), 2);
  CorvaneSystem::SetGamePauseActive(false);
  EXPECT_EQ(s1->pitch(), 1.0f);
  EXPECT_EQ(s2->pitch(), 1.0f);
  EXPECT_EQ(Warnings("SoundPauseEvents::SEND_GAME_LIVE"), 2);

  // Destroyed, it no longer listens.
  engine::DestroyImmediate(holder);
  CorvaneSystem::SetGamePauseActive(true);
  // Only the component without sources is left, so s2 keeps its pitch and the warning count rises
  // by one, from 2 to 3.
  EXPECT_EQ(s2->pitch(), 1.0f);
  EXPECT_EQ(Warnings("SoundPauseEvents::SEND_GAME_PAUSE"), 3);
  CorvaneSystem::SetGamePauseActive(false);
}

}  // namespace coretest
