// dictionary_bench.cpp: SerializableDictionary against std::unordered_map and
// absl::flat_hash_map: insert, hit, miss and remove for small and large maps, int and string keys.
#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/collections/serializable_dictionary.h"

namespace {

// Distinct keys: the first half is stored, the second half never is (misses). Lookups and
// removals walk the stored keys in a shuffled order, not the order they were inserted in.
template <class K>
struct KeySet {
  // hits and order hold the same n keys: maps are built from hits in generation order, while
  // successful lookups and removals walk order.
  std::vector<K> hits, misses, order;
};

// The modulo caps the number at nine digits and %09 pads it with zeros, so each key has 3 + 9 = 12
// characters and fits buf with its terminator; 42 becomes "usr000000042".
std::string TwelveChars(std::uint64_t r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "usr%09llu", static_cast<unsigned long long>(r % 1000000000ULL));
  return buf;  // "usr" + 9 digits
}

// Each key type has its own cache, filled on the first request for a size. The returned reference
// stays valid as later sizes are added, because std::map never moves its nodes. The seed depends
// only on n, so the maps under comparison get identical keys for a given type and size.
template <class K>
const KeySet<K>& Keys(std::size_t n) {
  static std::map<std::size_t, KeySet<K>> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  std::mt19937_64 rng(20240601 + n);
  std::unordered_set<K> seen;
  std::vector<K> all;
  // Counts distinct keys, not draws: a repeated key fails the insert into seen and is drawn again.
  // Without this, a key could land in both halves and a supposed miss would be found.
  while (all.size() < 2 * n) {
    K key;
    if constexpr (std::is_same_v<K, int>) {
      // Keeps the low 32 bits of the draw, so negative keys occur too.
      key = static_cast<int>(static_cast<std::uint32_t>(rng()));
    } else {
      key = TwelveChars(rng());
    }
    if (seen.insert(key).second) all.push_back(key);
  }
  KeySet<K> set;
  set.hits.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
  set.misses.assign(all.begin() + static_cast<std::ptrdiff_t>(n), all.end());
  set.order = set.hits;
  std::shuffle(set.order.begin(), set.order.end(), rng);
  std::shuffle(set.misses.begin(), set.misses.end(), rng);
  return cache.emplace(n, std::move(set)).first->second;
}

// Ours, Std and Absl expose the same Map type and static Insert, Find and Erase, so one benchmark
// template drives them all with calls bound at compile time.
template <class K>
struct Ours {
  using Map = corvane::SerializableDictionary<K, int>;
  static void Insert(Map& m, const K& k, int v) { m.Add(k, v); }
  static bool Find(const Map& m, const K& k, int& v) { return m.TryGetValue(k, v); }
  static bool Erase(Map& m, const K& k) { return m.Remove(k); }
};

template <class K>
struct Std {
  using Map = std::unordered_map<K, int>;
  static void Insert(Map& m, const K& k, int v) { m.emplace(k, v); }
  // v is written only on a hit; BM_Find relies on its own zero staying in place after a miss.
  static bool Find(const Map& m, const K& k, int& v) {
    auto it = m.find(k);
    if (it == m.end()) return false;
    v = it->second;
    return true;
  }
  static bool Erase(Map& m, const K& k) { return m.erase(k) != 0; }
};

template <class K>
struct Absl {
  using Map = absl::flat_hash_map<K, int>;
  static void Insert(Map& m, const K& k, int v) { m.emplace(k, v); }
  static bool Find(const Map& m, const K& k, int& v) {
    auto it = m.find(k);
    if (it == m.end()) return false;
    v = it->second;
    return true;
  }
  static bool Erase(Map& m, const K& k) { return m.erase(k) != 0; }
};

// Each value is the key's position in the list, so 1000 keys carry 0 to 999.
template <template <class> class M, class K>
typename M<K>::Map Build(const std::vector<K>& keys) {
  typename M<K>::Map m;
  int v = 0;
  for (const auto& k : keys) M<K>::Insert(m, k, v++);
  return m;
}

template <template <class> class M, class K>
void BM_Insert(benchmark::State& state) {
  const auto& keys = Keys<K>(static_cast<std::size_t>(state.range(0))).hits;
  for (auto _ : state) {
    // The map lives on the heap so that its destruction can fall inside the paused section. It
    // starts empty with no reserve, so growth is part of the measured time.
    auto* m = new typename M<K>::Map();
    int v = 0;
    for (const auto& k : keys) M<K>::Insert(*m, k, v++);
    benchmark::DoNotOptimize(m);
    state.PauseTiming();
    delete m;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

template <template <class> class M, class K, bool kHits>
void BM_Find(benchmark::State& state) {
  const auto& set = Keys<K>(static_cast<std::size_t>(state.range(0)));
  const auto m = Build<M>(set.hits);
  const auto& probes = kHits ? set.order : set.misses;
  // The results feed a checksum read once per pass: a compiler barrier after every lookup would
  // also pin the loop's state to memory, which no real caller does.
  for (auto _ : state) {
    std::int64_t found = 0;
    std::int64_t sum = 0;
    for (const auto& k : probes) {
      // Reset for each probe, so misses add nothing to sum; 1000 hits add 0 + 1 + ... + 999 =
      // 499500.
      int v = 0;
      found += M<K>::Find(m, k, v);
      sum += v;
    }
    // Every hit probe must succeed and every miss probe must fail, otherwise the run is reported
    // as an error.
    if (found != (kHits ? static_cast<std::int64_t>(probes.size()) : 0))
      state.SkipWithError("wrong result");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(probes.size()));
}

template <template <class> class M, class K>
void BM_Remove(benchmark::State& state) {
  const auto& set = Keys<K>(static_cast<std::size_t>(state.range(0)));
  // Removal empties its map, so each pass works on a new copy of this one, made while the clock is
  // paused.
  const auto full = Build<M>(set.hits);
  for (auto _ : state) {
    state.PauseTiming();
    auto* m = new typename M<K>::Map(full);
    state.ResumeTiming();
    std::int64_t removed = 0;
    for (const auto& k : set.order) removed += M<K>::Erase(*m, k);
    benchmark::DoNotOptimize(removed);
    state.PauseTiming();
    delete m;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.order.size()));
}

// Registers four benchmarks at two sizes each, so 1000 and 1000000 keys give eight runs per map
// and key type.
#define COLLECTIONS_BENCH_FOR(MAP, KEY)                                                        \
  BENCHMARK(BM_Insert<MAP, KEY>)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);      \
  BENCHMARK(BM_Find<MAP, KEY, true>)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);  \
  BENCHMARK(BM_Find<MAP, KEY, false>)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_Remove<MAP, KEY>)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

using Str = std::string;
COLLECTIONS_BENCH_FOR(Ours, int)
COLLECTIONS_BENCH_FOR(Std, int)
COLLECTIONS_BENCH_FOR(Absl, int)
COLLECTIONS_BENCH_FOR(Ours, Str)
COLLECTIONS_BENCH_FOR(Std, Str)
COLLECTIONS_BENCH_FOR(Absl, Str)

}  // namespace
