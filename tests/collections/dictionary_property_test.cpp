// dictionary_property_test.cpp: random operation sequences on the dictionary and on
// std::unordered_map, compared after every step; the seed is printed on failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/json.h"
#include "framework/collections/test_dictionary.h"
#include "tests/collections/collection_test_support.h"

namespace corvane {
namespace {

// Every model key present with its value, nothing else, and the slot invariants hold.
template <class K>
::testing::AssertionResult Same(const SerializableDictionary<K, int>& d,
                                const std::unordered_map<K, int>& model,
                                const std::vector<K>& domain) {
  // Sizes are compared first, because the checks that follow walk the domain and the pairs and
  // would describe a plain size mismatch less clearly.
  if (d.Count() != static_cast<int>(model.size())) {
    return ::testing::AssertionFailure() << "Count " << d.Count() << " vs " << model.size();
  }
  if (d.Count() > d.Capacity()) return ::testing::AssertionFailure() << "Count above capacity";
  // Walks the whole domain, not just the model's keys, so a removed key that can still be found is
  // caught as well as a lost one.
  for (const auto& k : domain) {
    const auto it = model.find(k);
    int v = 0;
    if (d.TryGetValue(k, v) != (it != model.end())) {
      return ::testing::AssertionFailure() << "membership of " << k;
    }
    if (it != model.end() && v != it->second) {
      return ::testing::AssertionFailure() << "value of " << k << ": " << v << " vs " << it->second;
    }
  }
  // Lookups go through the buckets while enumeration goes through the slots, so the two can
  // disagree. The count shows a pair that was left out or given twice, which the check on single
  // pairs would pass.
  std::size_t enumerated = 0;
  for (const auto& pair : d) {
    const auto it = model.find(pair.Key);
    if (it == model.end() || it->second != pair.Value) {
      return ::testing::AssertionFailure() << "enumerated stray pair " << pair.Key;
    }
    ++enumerated;
  }
  if (enumerated != model.size()) return ::testing::AssertionFailure() << "enumeration count";
  return ::testing::AssertionSuccess();
}

// String keys and integer keys keep their bucket heads differently in memory; both must agree
// with the model through removals, trimming, clearing and store-and-restore.
template <class K>
void MatchesUnorderedMap(const std::vector<K>& domain) {
  using Map = SerializableDictionary<K, int>;
  // std::mt19937 gives the same numbers for a seed on every standard library, and the draws use
  // plain remainders instead of library distributions, which may differ. A reported seed therefore
  // replays the same sequence.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(testing::Numbered("seed ", seed));
    std::mt19937 rng(seed);
    Map d;
    std::unordered_map<K, int> model;
    for (int step = 0; step < 3000; ++step) {
      // Key, value and operation are drawn at every step, even where the operation ignores some of
      // them, so a step uses the same number of draws whichever branch it takes.
      const K& key = domain[rng() % domain.size()];
      const int value = static_cast<int>(rng() % 1000);
      const unsigned op = rng() % 100;
      // The limits are cumulative: 30 in 100 add, 20 set, 35 remove, 5 trim, 2 clear, 4 store and
      // restore, and 4 look up.
      if (op < 30) {
        // emplace leaves an existing entry alone and reports false, so Add must raise in exactly
        // those cases. Same then confirms that the old value was kept.
        const bool fresh = model.emplace(key, value).second;
        bool raised = false;
        try {
          d.Add(key, value);
        } catch (const ArgumentException&) {
          raised = true;
        }
        ASSERT_EQ(raised, !fresh) << "step " << step;
      } else if (op < 50) {
        model[key] = value;
        d.Set(key, value);
      } else if (op < 85) {
        ASSERT_EQ(d.Remove(key), model.erase(key) == 1) << "step " << step;
      } else if (op < 90) {
        // Trimming an empty map leaves capacity 0, so later steps also run on a map without
        // buckets.
        d.TrimExcess();
        ASSERT_EQ(d.Capacity(), static_cast<int>(model.size()));
      } else if (op < 92) {
        d.Clear();
        model.clear();
      } else if (op < 96) {
        // The restored map replaces the original, so the following steps work on its chains and
        // free list, and damage done by the restore can surface later.
        auto back = engine::JsonUtility::FromJson<Map>(engine::JsonUtility::ToJson(d));
        ASSERT_TRUE(back) << "step " << step;
        d = std::move(*back);
      } else {
        ASSERT_EQ(d.ContainsKey(key), model.count(key) == 1);
      }
      ASSERT_TRUE(Same(d, model, domain)) << "step " << step << " op " << op;
    }
  }
}

TEST(DictionaryProperty, MatchesUnorderedMapUnderRandomOperations) {
  std::vector<std::string> words;
  std::vector<int> numbers;
  // There are only 48 keys against 3000 steps, so duplicates, hits and reused slots are frequent.
  // The numbers run from -400 to 1339, and the first eleven are negative.
  for (int i = 0; i < 48; ++i) {
    words.push_back(testing::Numbered("key", i * 37));
    numbers.push_back(i * 37 - 400);  // negative keys too: their hashes lose the sign bit
  }
  {
    // A failed ASSERT leaves only the call to MatchesUnorderedMap, so the integer keys are still
    // tried when the string keys fail.
    SCOPED_TRACE("string keys");
    MatchesUnorderedMap(words);
  }
  {
    SCOPED_TRACE("int keys");
    MatchesUnorderedMap(numbers);
  }
}

}  // namespace
}  // namespace corvane
