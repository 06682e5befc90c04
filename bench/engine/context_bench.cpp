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

// Out of line and opaque (noipa: not even the returned address is known to the caller), so
// each read is made at every call, floor and ours alike.
[[gnu::noipa]] Store& ThroughContext() {
  return engine::PerRun<Store>();
}
[[gnu::noipa]] Store& ThroughStatic() {
  static Store s;
  return s;
}
[[gnu::noipa]] long& ThroughValue() {
  return g_value.get();
}
[[gnu::noipa]] long& ThroughStaticValue() {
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
// Reads alone: nothing carries from one read to the next, so the look-up itself is the cost.
template <long& (*Reach)()>
void ReadsOnly(benchmark::State& state) {
  engine::Context run({MakeStore});
  for (auto _ : state) {
    long sum = 0;
    for (int i = 0; i < 1000; ++i) sum += Reach();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
void BM_PerRunValueReadOnlyStaticFloor(benchmark::State& state) {
  ReadsOnly<ThroughStaticValue>(state);
}
void BM_PerRunValueReadOnly(benchmark::State& state) {
  ReadsOnly<ThroughValue>(state);
}
BENCHMARK(BM_PerRunValueReadOnlyStaticFloor);
BENCHMARK(BM_PerRunValueReadOnly);
BENCHMARK(BM_StoreLookupStaticFloor);
BENCHMARK(BM_StoreLookupContext);
BENCHMARK(BM_PerRunValueStaticFloor);
BENCHMARK(BM_PerRunValueRead);

}  // namespace
