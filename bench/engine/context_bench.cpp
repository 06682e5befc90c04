// context_bench.cpp: reaching a per-run store through the application context, against the
// function-local static it replaced (the floor). Same work per lookup: bump a counter.
#include <benchmark/benchmark.h>

#include "engine/context.h"

namespace {

struct Store {
  long n = 0;
};

// Out of line, so neither lookup is hoisted out of the loop.
[[gnu::noinline]] Store& ThroughContext() {
  return engine::PerRun<Store>();
}
[[gnu::noinline]] Store& ThroughStatic() {
  static Store s;
  return s;
}

template <Store& (*Reach)()>
void Lookups(benchmark::State& state) {
  engine::Context run;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      Store& s = Reach();
      ++s.n;
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_StoreLookupStaticFloor(benchmark::State& state) {
  Lookups<ThroughStatic>(state);
}
void BM_StoreLookupContext(benchmark::State& state) {
  Lookups<ThroughContext>(state);
}
BENCHMARK(BM_StoreLookupStaticFloor);
BENCHMARK(BM_StoreLookupContext);

}  // namespace
