// context_test.cpp: the application context's lifetimes: stores are made in their layers'
// order and go newest first, a store that was not made is an error at once (during teardown
// too), contexts nest, the layers above the engine restart alone, and nothing of one run leaks
// into the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace {

std::vector<std::string>* g_gone = nullptr;  // test-local trace, outlives the contexts

struct Older {
  int value = 1;
  ~Older() { g_gone->push_back("older"); }
};
struct Newer {
  ~Newer() {
    // Made later, so the older store is still there while this one goes.
    g_gone->push_back("newer saw " + std::to_string(engine::PerRun<Older>().value));
  }
};
void MakeBoth(engine::Context& c) {
  c.Make<Older>();
  c.Make<Newer>();
}

TEST(Context, StoresGoNewestFirstAndOlderOnesAreStillThereOnTheWayOut) {
  std::vector<std::string> gone;
  g_gone = &gone;
  {
    engine::Context run({MakeBoth});
    engine::PerRun<Older>().value = 7;
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"newer saw 7", "older"}));
  g_gone = nullptr;
}

struct NeverMade {
  int n = 0;
};
// Reaches, on its way out, for a store made after it (so already gone).
struct ReachesForANewerOne {
  ~ReachesForANewerOne() { engine::PerRun<NeverMade>().n = 1; }
};
void MakeInWrongOrder(engine::Context& c) {
  c.Make<ReachesForANewerOne>();
  c.Make<NeverMade>();
}

TEST(ContextDeathTest, AStoreThatWasNotMadeIsAnErrorAtOnceNamingIt) {
  EXPECT_DEATH(engine::PerRun<NeverMade>(), "per-run store .*NeverMade was not made");
  // During teardown too: a store gone is not made again behind the scenes.
  EXPECT_DEATH({ engine::Context run({MakeInWrongOrder}); }, "NeverMade was not made");
}

TEST(ContextDeathTest, CodeWithoutAContextStopsAtOnce) {
  EXPECT_DEATH(
      {
        // The test's own context is current: reach past it as a tool without one would.
        engine::detail::currentContext.store(nullptr);
        engine::Debug::Log("nobody made a context");
      },
      "no per-run context");
}

struct Counter {
  int n = 0;
};
void MakeCounter(engine::Context& c) {
  c.Make<Counter>();
}
engine::PerRunValue<int> g_runs{3};
engine::PerRunValue<std::string> g_name{"start"};

TEST(Context, ANestedContextStartsFreshAndTheOuterOneComesBack) {
  engine::Context outer({MakeCounter});
  engine::PerRun<Counter>().n = 5;
  g_runs = 9;
  {
    engine::Context inner({MakeCounter});
    EXPECT_EQ(&engine::Context::Current(), &inner);
    EXPECT_EQ(engine::PerRun<Counter>().n, 0);
    EXPECT_EQ(g_runs.get(), 3);  // the declared start value
    ++g_runs;
    EXPECT_EQ(g_runs.get(), 4);
    EXPECT_EQ(g_name.get(), "start");
  }
  EXPECT_EQ(&engine::Context::Current(), &outer);
  EXPECT_EQ(engine::PerRun<Counter>().n, 5);
  EXPECT_EQ(g_runs.get(), 9);
}

TEST(Context, RestartingTheUpperLayersKeepsTheEngineStoresAndMakesTheLayersAgain) {
  engine::Context run({MakeCounter});
  int lines = 0;
  auto id = engine::LogEvents::Subscribe(
      [&](const std::string&, const std::string&, engine::LogType) { ++lines; });
  engine::PerRun<Counter>().n = 5;
  g_runs = 8;
  engine::Context::Current().RestartUpperLayers();
  EXPECT_EQ(engine::PerRun<Counter>().n, 0);
  EXPECT_EQ(g_runs.get(), 3);
  engine::Debug::Log("still heard");  // the log and its subscribers are engine stores
  EXPECT_EQ(lines, 1);
  engine::LogEvents::Unsubscribe(id);
}

TEST(Context, AHandleKeptFromAnEarlierRunNeverFindsAnObjectOfALaterOne) {
  engine::Ref<engine::GameObject> kept;
  {
    engine::Context run;
    engine::World world;
    kept = engine::CreateObject("first run");
  }
  engine::Context run;
  engine::World world;
  // The later run's first object takes the same slot of its own table.
  auto* fresh = engine::CreateObject("second run");
  EXPECT_EQ(kept.get(), nullptr);
  EXPECT_NE(fresh, nullptr);
}

}  // namespace
