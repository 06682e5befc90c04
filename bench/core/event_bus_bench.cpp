// event_bus_bench.cpp: GameEventMgr::Send to 1, 8 and 100 handlers against the same handlers
// called from a plain std::vector<std::function> loop; counts heap allocations per send. Both
// alternate between two keys, as a game sends more than one event: a look-up cache that only
// ever sees one key would flatter the bus.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "framework/core/game_event_mgr.h"

namespace {

std::atomic<long> g_allocs{0};

struct Handler {
  long sum = 0;
  void Handle(std::int32_t key, corvane::EventParams param) {
    sum += key + static_cast<long>(param.size());
    benchmark::DoNotOptimize(sum);
  }
};

constexpr int kKeys[2] = {4242, 4343};

void BM_GameEventMgrSend(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Handler> handlers(static_cast<std::size_t>(2 * n));
  auto* bus = corvane::GameEventMgr::Instance();
  bus->CleanUpAll();
  for (int i = 0; i < 2 * n; ++i)
    bus->Subscribe(kKeys[i % 2], corvane::OnEvent::Bind<&Handler::Handle>(&handlers[i]));
  // Allocations are counted over sends outside the timed loop, so counting costs it nothing.
  constexpr int kProbe = 1000;
  const long before = g_allocs.load(std::memory_order_relaxed);
  for (int i = 0; i < kProbe; ++i) bus->Send(kKeys[i % 2]);
  const long allocs = g_allocs.load(std::memory_order_relaxed) - before;
  int turn = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bus->Send(kKeys[turn ^= 1]));
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["allocs_per_send"] = benchmark::Counter(static_cast<double>(allocs) / kProbe);
  bus->CleanUpAll();
}

void BM_PlainFunctionLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Handler> handlers(static_cast<std::size_t>(2 * n));
  std::vector<std::function<void(std::int32_t, corvane::EventParams)>> fns[2];
  for (int i = 0; i < 2 * n; ++i)
    fns[i % 2].emplace_back([p = &handlers[i]](std::int32_t key, corvane::EventParams param) {
      p->Handle(key, param);
    });
  // The bus passes the combined key; the plain loop gets the same values.
  const std::int32_t combined[2] = {
      corvane::GameEventMgr::CombinedKey(kKeys[0], corvane::TEventLayer::GAMEPLAY_EVT),
      corvane::GameEventMgr::CombinedKey(kKeys[1], corvane::TEventLayer::GAMEPLAY_EVT)};
  int turn = 0;
  for (auto _ : state) {
    corvane::EventParams none;
    turn ^= 1;
    for (auto& f : fns[turn]) f(combined[turn], none);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_GameEventMgrSend)->Arg(1)->Arg(8)->Arg(100);
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(8)->Arg(100);

// Counts every heap allocation in this binary. GCC cannot see that these replacements pair
// malloc with free and would warn about a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop
