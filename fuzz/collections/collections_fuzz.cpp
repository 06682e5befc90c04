// collections_fuzz.cpp: the first byte picks a mode. 'D' / 'L': the rest is a stored dictionary
// or lookup; restoring either succeeds into a container that behaves consistently or fails with
// InvalidStoredFormException, never reading out of bounds or hanging. 'd' / 'l': the rest is
// an operation sequence checked against a simple model.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/json.h"
#include "framework/collections/test_dictionary.h"
#include "framework/collections/test_lookup.h"
#include "framework/stores.h"
#include "fuzz/fuzz_context.h"

namespace {

using corvane::TestDictionary;
using corvane::TestLookup;

// Aborts instead of returning an error, because the fuzzer keeps an input whose run dies; unlike
// assert, it also works in builds that define NDEBUG.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "collections fuzz: %s\n", what);
    std::abort();
  }
}

// Keeps enumeration order, so comparing two results also compares the order of entries.
std::vector<std::pair<std::string, int>> Pairs(const TestDictionary& d) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& p : d) out.emplace_back(p.Key, p.Value);
  return out;
}

// Checks the restored state before changing it, since the later steps add and remove entries. The
// pairs copied at the start stay valid through those changes.
void ExerciseDictionary(TestDictionary& d) {
  const auto pairs = Pairs(d);
  Check(static_cast<int>(pairs.size()) == d.Count(), "enumeration disagrees with Count");
  for (const auto& [k, v] : pairs) Check(d.ContainsKey(k) && d[k] == v, "stored key not found");
  const std::string stored = engine::JsonUtility::ToJson(d);
  auto again = engine::JsonUtility::FromJson<TestDictionary>(stored);
  Check(again && Pairs(*again) == pairs, "store and restore changed the map");
  // Keep using it: the free list and chains must carry new entries.
  for (int i = 0; i < 8; ++i) d.Set("n" + std::to_string(i), i);
  if (!pairs.empty()) d.Remove(pairs.front().first);
  d.TrimExcess();
  // Capacity must come down to exactly Count, not merely shrink.
  Check(d.Count() == d.Capacity(), "trimming left spare slots");
  for (int i = 0; i < 8; ++i) Check(d["n" + std::to_string(i)] == i, "new key lost");
}

void ExerciseLookup(TestLookup& l) {
  int total = 0;
  for (const auto& g : l) {
    const auto values = l[g.Key()];
    total += values.Count();
    int newest = 0;
    Check(l.TryGetValue(g.Key(), newest), "group key not found");
    int last = 0;
    for (int v : values) last = v;
    Check(last == newest, "newest value is not the last of the snapshot");
  }
  // A key enumerated as two groups would have its values counted twice: two values under one key
  // would then sum to 4 against a Count of 2.
  Check(total == l.Count(), "groups do not add up to Count");
  l.Add("n", 1);
  l.TrimExcess();
  Check(l.Contains("n"), "new key lost");
}

// The text views the fuzzer's bytes without copying and has no terminating zero, so its length is
// the only bound. An empty result ends the run without checks.
void FromStored(const std::uint8_t* data, std::size_t size, bool dictionary) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (dictionary) {
    if (auto d = engine::JsonUtility::FromJson<TestDictionary>(text)) ExerciseDictionary(*d);
  } else {
    if (auto l = engine::JsonUtility::FromJson<TestLookup>(text)) ExerciseLookup(*l);
  }
}

// Each operation takes two bytes: the operation and a key from a small set (so keys collide).
void DictionaryOps(const std::uint8_t* data, std::size_t size) {
  TestDictionary d;
  std::map<std::string, int> model;
  // Comparing i + 1 avoids the wrap-around of size - 1 when size is 0, and leaves an odd last byte
  // unused.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const std::string key = "k" + std::to_string(data[i + 1] % 24);
    // The value keeps the whole byte, so overwrites show: bytes 5 and 29 both name "k5" but store
    // 5 and 29.
    const int value = data[i + 1];
    switch (data[i] % 8) {
      case 0:
      case 1: {
        // emplace leaves an existing value alone and returns false; Add must then throw and keep
        // the old value too.
        const bool fresh = model.emplace(key, value).second;
        bool raised = false;
        try {
          d.Add(key, value);
        } catch (const corvane::ArgumentException&) {
          raised = true;
        }
        Check(raised != fresh, "Add disagrees with the model");
        break;
      }
      case 2:
      case 3:
        model[key] = value;
        d.Set(key, value);
        break;
      case 4:
      case 5:
        Check(d.Remove(key) == (model.erase(key) == 1), "Remove disagrees with the model");
        break;
      case 6:
        d.TrimExcess();
        break;
      default:
        // The key byte also picks the action here: 7 clears, 40 stores and restores, 100 looks up
        // "k4".
        if (data[i + 1] < 16) {
          d.Clear();
          model.clear();
        } else if (data[i + 1] < 64) {
          auto back = engine::JsonUtility::FromJson<TestDictionary>(engine::JsonUtility::ToJson(d));
          Check(back.has_value(), "a stored map did not restore");
          // Later operations run on the restored map, so damage from restoring can still surface.
          d = std::move(*back);
        } else {
          Check(d.ContainsKey(key) == (model.count(key) == 1), "ContainsKey disagrees");
        }
    }
    Check(d.Count() == static_cast<int>(model.size()), "Count disagrees with the model");
  }
  // With the counts already equal, finding every model key also rules out extra ones.
  for (const auto& [k, v] : model) Check(d[k] == v, "value disagrees with the model");
}

// The model is a flat list because a lookup keeps repeated keys and their order. Byte pairs 0,3
// and 4,15 both add to "k3", whose snapshot must then read 0, 4.
void LookupOps(const std::uint8_t* data, std::size_t size) {
  TestLookup l;
  std::vector<std::pair<std::string, int>> model;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const std::string key = "k" + std::to_string(data[i + 1] % 12);
    switch (data[i] % 4) {
      case 0:
      case 1:
        l.Add(key, data[i]);
        model.emplace_back(key, data[i]);
        break;
      case 2:
        l.TrimExcess();
        break;
      default: {
        std::vector<int> expected;
        for (const auto& [k, v] : model) {
          if (k == key) expected.push_back(v);
        }
        std::vector<int> got;
        for (int v : l[key]) got.push_back(v);
        // For a key never added, the expected list is empty, so the lookup must yield an empty
        // snapshot.
        Check(got == expected, "snapshot disagrees with the model");
      }
    }
    Check(l.Count() == static_cast<int>(model.size()), "Count disagrees with the model");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext({corvane::MakeStores});
  // Must come before data[0] is read, and keeps size - 1 below from wrapping around.
  if (size == 0) return 0;
  switch (data[0]) {
    case 'D':
      FromStored(data + 1, size - 1, true);
      break;
    case 'L':
      FromStored(data + 1, size - 1, false);
      break;
    case 'd':
      DictionaryOps(data + 1, size - 1);
      break;
    case 'l':
      LookupOps(data + 1, size - 1);
      break;
    default:
      break;
  }
  return 0;
}
