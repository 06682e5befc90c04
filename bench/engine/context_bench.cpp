// context_bench.cpp: reaching per-run state through the application context, against the
// function-local static it replaced (the floor). Same work per read: bump a counter.
#include <benchmark/benchmark.h>

#include "engine/context.h"

namespace {

struct Store {
  long n = 0;
};
void MakeStore(engine::Context& c) {
  c.Make<Store>();
}
engine::PerRunValue<long> g_value{0};

// Out of line, so no read is hoisted out of the loop.
[[gnu::noinline]] Store& ThroughContext() {
  return engine::PerRun<Store>();
}
[[gnu::noinline]] Store& ThroughStatic() {
  static Store s;
  return s;
}
[[gnu::noinline]] long& ThroughValue() {
  return g_value.get();
}
[[gnu::noinline]] long& ThroughStaticValue() {
  static long v = 0;
  return v;
}

template <class T, T& (*Reach)()>
void Reads(benchmark::State& state) {
  engine::Context run({MakeStore});
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      T& s = Reach();
      if constexpr (std::is_same_v<T, Store>)
        ++s.n;
      else
        ++s;
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_StoreLookupStaticFloor(benchmark::State& state) {
  Reads<Store, ThroughStatic>(state);
}
void BM_StoreLookupContext(benchmark::State& state) {
  Reads<Store, ThroughContext>(state);
}
// A PerRunValue read (GameAdManager::mDefaultInstCounter and the like) against a plain static.
void BM_PerRunValueStaticFloor(benchmark::State& state) {
  Reads<long, ThroughStaticValue>(state);
}
void BM_PerRunValueRead(benchmark::State& state) {
  Reads<long, ThroughValue>(state);
}
BENCHMARK(BM_StoreLookupStaticFloor);
BENCHMARK(BM_StoreLookupContext);
BENCHMARK(BM_PerRunValueStaticFloor);
BENCHMARK(BM_PerRunValueRead);

}  // namespace
