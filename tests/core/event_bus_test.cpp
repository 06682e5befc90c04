// event_bus_test.cpp: layers, handler equality, range check, the send walk and clean-up.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/game_event_mgr.h"
#include "tests/core/core_fixture.h"

namespace coretest {

using corvane::EventParams;
using corvane::OnEvent;
using corvane::TEventLayer;
using corvane::TGlobalEvents;

// Records every call as "name:key".
struct Recorder {
  std::string name;
  std::vector<std::string>* out = nullptr;
  // Holds copies of the last call's arguments, so a test can read them after Send has returned.
  std::vector<std::any> lastParams{};
  void Handle(std::int32_t key, EventParams p) {
    out->push_back(name + ":" + std::to_string(key));
    lastParams.assign(p.begin(), p.end());
  }
  void Other(std::int32_t key, EventParams) {
    out->push_back(name + ".other:" + std::to_string(key));
  }
  // Builds a fresh handler on each call. Tests can still unsubscribe with a new one, because
  // equality depends on owner and operation and not on the object passed earlier.
  OnEvent H() { return OnEvent(this, &Recorder::Handle); }
};

class EventBusTest : public CoreTest {
 protected:
  corvane::GameEventMgr& bus() { return *corvane::GameEventMgr::Instance(); }
  std::vector<std::string> calls;
  Recorder a{"a", &calls}, b{"b", &calls}, c{"c", &calls};
};

// The handler receives layer * 65536 + key, not the bare key. KERNEL_EVT is 0, so the focus key
// stays 1003; on UI_EVT it becomes 65536 + 1003 = 66539, and on AUDIO_EVT the pause key 1000
// becomes 131072 + 1000 = 132072.
TEST_F(EventBusTest, SendReachesOnlyItsKeyOnItsLayerWithTheCombinedKey) {
  bus().Subscribe(TGlobalEvents::APP_ISFOCUS, a.H(), TEventLayer::KERNEL_EVT);
  bus().Subscribe(TGlobalEvents::APP_ISBACKGROUND, b.H(), TEventLayer::KERNEL_EVT);
  bus().Subscribe(TGlobalEvents::APP_ISFOCUS, c.H(), TEventLayer::UI_EVT);
  EXPECT_TRUE(bus().Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT));
  EXPECT_EQ(calls, std::vector<std::string>{"a:1003"});

  calls.clear();
  bus().Subscribe(TGlobalEvents::PAUSE_GAME, a.H(), TEventLayer::AUDIO_EVT);
  bus().Send(TGlobalEvents::PAUSE_GAME, TEventLayer::AUDIO_EVT);
  bus().Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::UI_EVT);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:132072", "c:66539"}));
}

TEST_F(EventBusTest, DefaultLayerIsGameplayAndArgumentsArePassed) {
  bus().Subscribe(7, a.H());
  EXPECT_TRUE(bus().Send(7, TEventLayer::GAMEPLAY_EVT, 42, std::string("x")));
  // GAMEPLAY_EVT is layer 3: 3 * 65536 + 7 = 196615.
  EXPECT_EQ(calls, std::vector<std::string>{"a:196615"});
  ASSERT_EQ(a.lastParams.size(), 2u);
  EXPECT_EQ(std::any_cast<int>(a.lastParams[0]), 42);
  EXPECT_EQ(std::any_cast<std::string>(a.lastParams[1]), "x");
  bus().Send(7);
  // A send without arguments delivers an empty list, and nothing is left over from the earlier
  // send.
  EXPECT_TRUE(a.lastParams.empty());
}

TEST_F(EventBusTest, SameOperationOnSameOwnerIsOneSubscription) {
  EXPECT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, a.H(), TEventLayer::KERNEL_EVT));
  // This handler is a different object from a.H() but names the same owner and member function.
  // The duplicate is refused with a warning that shows the key's enumeration name.
  EXPECT_FALSE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(&a, &Recorder::Handle),
                               TEventLayer::KERNEL_EVT));
  EXPECT_EQ(Warnings("Already Register Same Event:APP_ISFOCUS"), 1);
  // Another operation of the same owner, and the same operation of another owner, are new.
  EXPECT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(&a, &Recorder::Other),
                              TEventLayer::KERNEL_EVT));
  EXPECT_TRUE(bus().Subscribe(TGlobalEvents::APP_ISFOCUS, b.H(), TEventLayer::KERNEL_EVT));
  bus().Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  // Handlers run in subscription order, and the refused duplicate does not cause a second "a"
  // call.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1003", "a.other:1003", "b:1003"}));

  // A newly made handler naming the same owner and operation removes the subscription.
  calls.clear();
  bus().Unsubscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(&a, &Recorder::Handle),
                    TEventLayer::KERNEL_EVT);
  bus().Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.other:1003", "b:1003"}));
}

void FreeHandler(std::int32_t, EventParams) {}

// For handlers made from a callable, the owner and the number given with it decide equality. The
// callable itself is not compared, so two different lambdas under the same owner and number are
// equal, while one lambda under two numbers is not. The Bind form equals the constructor form for
// the same member function.
TEST(OnEventTest, EqualityByOwnerAndOperation) {
  Recorder r{"r", nullptr}, s{"s", nullptr};
  int owner = 0;
  auto noop = [](std::int32_t, EventParams) {};
  struct Row {
    OnEvent x, y;
    bool equal;
  } rows[] = {
      {OnEvent(&r, &Recorder::Handle), OnEvent(&r, &Recorder::Handle), true},
      {OnEvent(&r, &Recorder::Handle), OnEvent::Bind<&Recorder::Handle>(&r), true},
      {OnEvent(&r, &Recorder::Handle), OnEvent(&r, &Recorder::Other), false},
      {OnEvent(&r, &Recorder::Handle), OnEvent(&s, &Recorder::Handle), false},
      {OnEvent(&FreeHandler), OnEvent(&FreeHandler), true},
      {OnEvent(&owner, 1, noop), OnEvent(&owner, 1, [](std::int32_t, EventParams) {}), true},
      {OnEvent(&owner, 1, noop), OnEvent(&owner, 2, noop), false},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(rows[i].x == rows[i].y, rows[i].equal) << "row " << i;
}

// The limit is inclusive: 65536 passes and 65537 is refused.
TEST_F(EventBusTest, RangeCheckRejectsOnlyKeysAboveTheLayerWidth) {
  struct Row {
    std::int64_t key;
    bool accepted;
  } rows[] = {{0, true}, {65535, true}, {65536, true}, {65537, false}, {1 << 20, false}};
  for (const auto& row : rows) {
    // Subscribe and Send in one row can each log the same text, so the log is emptied per row to
    // keep the expected counts at 0 or 2.
    logs_.clear();
    EXPECT_EQ(bus().Subscribe(row.key, a.H(), TEventLayer::KERNEL_EVT), row.accepted) << row.key;
    // Send answers true here because the line before subscribed the key. For a refused key both
    // calls return false and both warn.
    EXPECT_EQ(bus().Send(row.key, TEventLayer::KERNEL_EVT), row.accepted) << row.key;
    const std::string warning = "键值超出TEventLayer的极限范围:" + std::to_string(row.key);
    EXPECT_EQ(Warnings(warning), row.accepted ? 0 : 2) << row.key;
  }
  // An enumeration value that names no member shows as digits.
  EXPECT_FALSE(bus().Send(static_cast<TGlobalEvents>(70000)));
  EXPECT_EQ(Warnings("键值超出TEventLayer的极限范围:70000"), 1);
}

// A key that was never subscribed gives false. Once subscribed it gives true even after its last
// handler has left, so true does not mean that anybody was called. Neither case logs anything.
TEST_F(EventBusTest, SendAnswersWhetherTheKeyWasEverSubscribed) {
  EXPECT_FALSE(bus().Send(TGlobalEvents::LIVE_GAME, TEventLayer::AUDIO_EVT));
  bus().Subscribe(TGlobalEvents::LIVE_GAME, a.H(), TEventLayer::AUDIO_EVT);
  bus().Unsubscribe(TGlobalEvents::LIVE_GAME, a.H(), TEventLayer::AUDIO_EVT);
  bus().Unsubscribe(TGlobalEvents::LIVE_GAME, a.H(), TEventLayer::AUDIO_EVT);  // not there: nothing
  EXPECT_TRUE(bus().Send(TGlobalEvents::LIVE_GAME, TEventLayer::AUDIO_EVT));
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(logs_.empty());
}

TEST_F(EventBusTest, HandlersMayUnsubscribeOrAppendDuringASend) {
  auto& mgr = bus();
  int owner = 0;
  // Declared before its lambda so that the lambda can capture it by reference. By the time the
  // handler runs, self holds the finished handler and can be used to remove itself.
  OnEvent self;
  self = OnEvent(&owner, 1, [&](std::int32_t, EventParams) {
    calls.push_back("self");
    mgr.Unsubscribe(5, self);
    mgr.Subscribe(5, c.H());  // appended: reached in this send
  });
  OnEvent dropsB(&owner, 2, [&](std::int32_t, EventParams) {
    calls.push_back("dropsB");
    mgr.Unsubscribe(5, b.H());  // a later handler removed: not called
  });
  mgr.Subscribe(5, a.H());
  mgr.Subscribe(5, self);
  mgr.Subscribe(5, dropsB);
  mgr.Subscribe(5, b.H());
  EXPECT_TRUE(mgr.Send(5));
  // The walk follows the live list: removing self must not make it skip dropsB, b is gone before
  // its turn, and c is reached although it was added midway.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:196613", "self", "dropsB", "c:196613"}));
  calls.clear();
  mgr.Send(5);
  // Only a, dropsB and c remain, and dropsB's repeated removal of b does nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:196613", "dropsB", "c:196613"}));
}

// An exception from a handler is passed on to the sender unchanged, and the handlers after it are
// not run, so b is never recorded.
TEST_F(EventBusTest, HandlerErrorEndsTheSendAndReachesTheSender) {
  int owner = 0;
  bus().Subscribe(9, a.H());
  bus().Subscribe(9, OnEvent(&owner, 1, [&](std::int32_t, EventParams) {
                    bus().Unsubscribe(9, a.H());
                    throw std::runtime_error("boom");
                  }));
  bus().Subscribe(9, b.H());
  EXPECT_THROW(bus().Send(9), std::runtime_error);
  EXPECT_EQ(calls, std::vector<std::string>{"a:196617"});
  // The removal made during the failed send took effect; b is still subscribed.
  calls.clear();
  // The throwing handler is now first in line, so the call list stays empty and the bus is shown
  // to be usable after a failed send.
  EXPECT_THROW(bus().Send(9), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

// AUDIO_EVT's band runs from 2 * 65536 = 131072 to 196608, both included, so the clean-up also
// takes key 0 of GAMEPLAY_EVT.
TEST_F(EventBusTest, CleanUpRemovesTheLayerBandWithBothEnds) {
  bus().Subscribe(1, a.H(), TEventLayer::AUDIO_EVT);       // 131073
  bus().Subscribe(0, b.H(), TEventLayer::AUDIO_EVT);       // 131072: low end
  bus().Subscribe(0, c.H(), TEventLayer::GAMEPLAY_EVT);    // 196608: high end of AUDIO's band
  bus().Subscribe(65536, a.H(), TEventLayer::KERNEL_EVT);  // 65536: below the band
  bus().Subscribe(1, c.H(), TEventLayer::GAMEPLAY_EVT);    // 196609: above it
  bus().CleanUp(TEventLayer::AUDIO_EVT);
  // Clean-up forgets the key itself, so Send gives false, whereas after Unsubscribe it would still
  // give true.
  EXPECT_FALSE(bus().Send(1, TEventLayer::AUDIO_EVT));
  EXPECT_FALSE(bus().Send(0, TEventLayer::AUDIO_EVT));
  EXPECT_FALSE(bus().Send(0, TEventLayer::GAMEPLAY_EVT));
  EXPECT_TRUE(bus().Send(65536, TEventLayer::KERNEL_EVT));
  EXPECT_TRUE(bus().Send(1, TEventLayer::GAMEPLAY_EVT));
  bus().CleanUpAll();
  EXPECT_FALSE(bus().Send(1, TEventLayer::GAMEPLAY_EVT));
}

// Hundreds of keys on three layers: the key table grows several times, and clearing a layer
// takes entries out of the middle of shared probe runs; every other key must stay reachable.
TEST_F(EventBusTest, ManyKeysStayReachableThroughGrowthAndCleanUp) {
  // With three layers this makes 900 separate entries in the table.
  constexpr int kKeys = 300;
  const TEventLayer::LayerEnum layers[] = {TEventLayer::KERNEL_EVT, TEventLayer::AUDIO_EVT,
                                           TEventLayer::GAMEPLAY_EVT};
  for (int k = 0; k < kKeys; ++k)
    for (auto layer : layers) ASSERT_TRUE(bus().Subscribe(k, a.H(), layer));
  bus().CleanUp(TEventLayer::AUDIO_EVT);  // its band ends at GAMEPLAY's key 0
  for (int k = 0; k < kKeys; ++k) {
    EXPECT_TRUE(bus().Send(k, TEventLayer::KERNEL_EVT)) << k;
    EXPECT_FALSE(bus().Send(k, TEventLayer::AUDIO_EVT)) << k;
    // Key 0 on the gameplay layer is 196608, the upper end of the cleared audio band, and is the
    // one gameplay key lost.
    EXPECT_EQ(bus().Send(k, TEventLayer::GAMEPLAY_EVT), k != 0) << k;
  }
  // 300 kernel calls and 299 gameplay calls make 599; a handler reached twice or missed would
  // change the sum.
  EXPECT_EQ(calls.size(), static_cast<std::size_t>(2 * kKeys - 1));
  ASSERT_TRUE(bus().Subscribe(7, a.H(), TEventLayer::AUDIO_EVT));  // a cleared key comes back
  calls.clear();
  EXPECT_TRUE(bus().Send(7, TEventLayer::AUDIO_EVT));
  EXPECT_EQ(calls, std::vector<std::string>{"a:131079"});
}

// Unlike a single Unsubscribe, which keeps a later handler from being called, CleanUpAll lets the
// running send finish with the handlers it has. So a is still called with 196608 + 3, and only the
// next send finds the key gone.
TEST_F(EventBusTest, CleanUpAllFromAHandlerFinishesTheRunningSend) {
  int owner = 0;
  bus().Subscribe(3, OnEvent(&owner, 1, [&](std::int32_t, EventParams) { bus().CleanUpAll(); }));
  bus().Subscribe(3, a.H());
  EXPECT_TRUE(bus().Send(3));
  EXPECT_EQ(calls, std::vector<std::string>{"a:196611"});
  EXPECT_FALSE(bus().Send(3));
}

}  // namespace coretest
