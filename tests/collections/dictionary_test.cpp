// dictionary_test.cpp: the typed operations of the serializable dictionary: slots, free list,
// trimming, clearing, enumerator invalidation, views and key matching.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/collections/test_dictionary.h"
#include "tests/collections/collection_test_support.h"

namespace corvane {
namespace {

using testing::Raises;

// Gives the keys in slot order, so a test can see which slot a key went into.
std::vector<std::string> KeysInOrder(const TestDictionary& d) {
  std::vector<std::string> keys;
  for (const auto& pair : d) keys.push_back(pair.Key);
  return keys;
}

// Adds the pairs one at a time from slot 0, so the slots follow the order of the list. Four pairs
// outgrow the first capacity of 3 and leave it at 7.
TestDictionary Make(std::initializer_list<std::pair<const char*, int>> pairs) {
  TestDictionary d;
  for (const auto& [k, v] : pairs) d.Add(k, v);
  return d;
}

TEST(Dictionary, ConstructionCapacities) {
  EXPECT_EQ(TestDictionary().Capacity(), 3);
  EXPECT_EQ(TestDictionary().Count(), 0);
  // The requested size is rounded up to a prime, though not always to the nearest: 100 gives 107
  // and not 101.
  EXPECT_EQ(TestDictionary(10).Capacity(), 11);
  EXPECT_EQ(TestDictionary(100).Capacity(), 107);
  EXPECT_EQ(TestDictionary(1000).Capacity(), 1103);
  EXPECT_TRUE(Raises<ArgumentException>([] { TestDictionary d(-1); }, "Arg_HTCapacityOverflow"));
}

TEST(Dictionary, GetSetAddAndDuplicates) {
  TestDictionary d = Make({{"a", 1}, {"b", 2}});
  EXPECT_EQ(d["a"], 1);
  EXPECT_TRUE(Raises<KeyNotFoundException>([&] { (void)d["zz"]; }));

  // Taken before the failing Add, so the enumerator shows whether the failed call altered the
  // map's version.
  auto e = d.GetEnumerator();
  EXPECT_TRUE(Raises<ArgumentException>([&] { d.Add("a", 9); }, "Argument_AddingDuplicate"));
  EXPECT_EQ(d["a"], 1);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_TRUE(e.MoveNext()) << "a failed Add must not count as a change";

  d.Set("a", 5);
  EXPECT_EQ(d["a"], 5);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { e.MoveNext(); },
                                                "InvalidOperation_EnumFailedVersion"))
      << "replacing a value is a change";

  // The failed lookup for "c" must overwrite the 2 left by the successful one, so a caller cannot
  // mistake an old value for a result.
  int value = -1;
  EXPECT_TRUE(d.TryGetValue("b", value));
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(d.TryGetValue("c", value));
  EXPECT_EQ(value, 0);
}

TEST(Dictionary, FreedSlotsAreReusedLastFreedFirst) {
  TestDictionary d = Make({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
  // The keys lie in slots 0 to 3. Removing b and then c leaves slot 2 at the head of the free list
  // with slot 1 behind it, so e takes slot 2, f takes slot 1, and the order reads a, f, e, d.
  EXPECT_TRUE(d.Remove("b"));
  EXPECT_TRUE(d.Remove("c"));
  EXPECT_FALSE(d.ContainsKey("b"));
  d.Add("e", 5);
  d.Add("f", 6);
  EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"a", "f", "e", "d"}));
  EXPECT_EQ(d.Capacity(), 7) << "reusing slots must not grow the map";
  EXPECT_EQ(d["f"], 6);
  EXPECT_EQ(d["e"], 5);
}

TEST(Dictionary, FailedRemoveIsNoChange) {
  TestDictionary d = Make({{"a", 1}});
  // An enumerator refuses to go on after a change, so its next step tells whether Remove counted a
  // miss as one.
  auto e = d.GetEnumerator();
  EXPECT_FALSE(d.Remove("x"));
  EXPECT_TRUE(e.MoveNext());
}

TEST(Dictionary, TrimExcessSetsCapacityToCount) {
  TestDictionary d;
  for (int i = 0; i < 6; ++i) d.Add(testing::Numbered("k", i), i);
  d.Remove("k2");
  ASSERT_EQ(d.Capacity(), 7);
  // Five keys remain, so the capacity becomes exactly 5, which shows that trimming does not round
  // up the way the constructor does. The entries behind the gap move up and keep their order.
  d.TrimExcess();
  EXPECT_EQ(d.Capacity(), 5);
  EXPECT_EQ(KeysInOrder(d), (std::vector<std::string>{"k0", "k1", "k3", "k4", "k5"}));
  for (const char* k : {"k0", "k1", "k3", "k4", "k5"}) EXPECT_TRUE(d.ContainsKey(k)) << k;
  // The trimmed map is full, so this Add must grow it. Twice 5 is 10, which rounds up to 11, the
  // same result as constructing with 10.
  d.Add("k6", 6);
  EXPECT_EQ(d.Capacity(), 11);
  EXPECT_EQ(d.Count(), 6);
}

TEST(Dictionary, TrimExcessOnEmptyMapLeavesNoBuckets) {
  TestDictionary d = Make({{"a", 1}});
  d.Remove("a");
  // With no buckets left, a lookup must not take the hash modulo the capacity, since that would
  // divide by zero. The calls below go through each kind of lookup in that state.
  d.TrimExcess();
  EXPECT_EQ(d.Capacity(), 0);
  EXPECT_FALSE(d.ContainsKey("a"));
  EXPECT_FALSE(d.Remove("a"));
  int v = 7;
  EXPECT_FALSE(d.TryGetValue("a", v));
  EXPECT_TRUE(Raises<KeyNotFoundException>([&] { (void)d["a"]; }));
  // Growth cannot rest on doubling alone here, as twice 0 is still 0. The map starts over at 3.
  d.Add("b", 2);
  EXPECT_EQ(d.Capacity(), 3);
  EXPECT_EQ(d["b"], 2);
}

TEST(Dictionary, TrimExcessInvalidatesEnumeratorsOnlyWhenEntriesMove) {
  TestDictionary packed = Make({{"a", 1}, {"b", 2}});
  auto still = packed.GetEnumerator();
  // The capacity drops from 3 to 2, yet both entries stay in their slots, so a position held by an
  // enumerator remains right.
  packed.TrimExcess();
  EXPECT_TRUE(still.MoveNext());

  TestDictionary holey = Make({{"a", 1}, {"b", 2}, {"c", 3}});
  holey.Remove("a");
  // Taken after the removal, so only the trimming can invalidate it. Slots 1 and 2 move to 0 and
  // 1, and an enumerator that went on by slot number would miss or repeat entries.
  auto stale = holey.GetEnumerator();
  holey.TrimExcess();
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { stale.MoveNext(); },
                                                "InvalidOperation_EnumFailedVersion"));
}

TEST(Dictionary, ClearInvalidatesOnlyAUsedMap) {
  TestDictionary unused;
  auto e1 = unused.GetEnumerator();
  unused.Clear();
  EXPECT_FALSE(e1.MoveNext()) << "clearing an unused map is no change";

  // The map ends with no live keys but with four slots that have been used. Clear has those to
  // reset, so it counts as a change although Count was already 0.
  TestDictionary emptied = Make({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
  emptied.Remove("a");
  emptied.Remove("b");
  emptied.Remove("c");
  emptied.Remove("d");
  auto e2 = emptied.GetEnumerator();
  emptied.Clear();
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { e2.MoveNext(); },
                                                "InvalidOperation_EnumFailedVersion"));
  EXPECT_EQ(emptied.Capacity(), 7);
  EXPECT_EQ(emptied.Count(), 0);

  // After clearing, slots are used from the front again.
  emptied.Add("x", 1);
  emptied.Add("y", 2);
  EXPECT_EQ(KeysInOrder(emptied), (std::vector<std::string>{"x", "y"}));
}

TEST(Dictionary, EnumeratorEndsAndResets) {
  TestDictionary d = Make({{"a", 1}, {"b", 2}});
  auto e = d.GetEnumerator();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), (KeyValuePair<std::string, int>{"a", 1}));
  ASSERT_TRUE(e.MoveNext());
  EXPECT_FALSE(e.MoveNext());
  // Asked a second time to show that the end is a stable state and does not start the walk again.
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(e.Current(), (KeyValuePair<std::string, int>{})) << "past the end the item is empty";
  e.Reset();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current().Key, "a");
  // Inserting a new key is a change, and Reset checks for it as MoveNext does, so an outdated
  // enumerator cannot be revived.
  d.Set("c", 3);
  EXPECT_TRUE(
      Raises<InvalidOperationException>([&] { e.Reset(); }, "InvalidOperation_EnumFailedVersion"));

  // Range-for goes through the same checks.
  EXPECT_TRUE(Raises<InvalidOperationException>(
      [&] {
        // The first pass inserts "a!", and moving on to the next pair then raises. Without that
        // check the loop could go on meeting the keys it had just added.
        for (const auto& pair : d) d.Set(pair.Key + "!", 0);
      },
      "InvalidOperation_EnumFailedVersion"));
}

TEST(Dictionary, ContainsValueAndAbsentValues) {
  SerializableDictionary<std::string, std::shared_ptr<int>> d;
  // Shared pointers compare by the address they hold, so it is this object that is looked for, not
  // another one with the value 1.
  auto one = std::make_shared<int>(1);
  d.Add("a", one);
  EXPECT_TRUE(d.ContainsValue(one));
  EXPECT_FALSE(d.ContainsValue(nullptr));
  d.Add("b", nullptr);
  EXPECT_TRUE(d.ContainsValue(nullptr));
  // Removing resets the slot's value to null, the very value searched for next, so the search has
  // to skip freed slots.
  d.Remove("b");
  EXPECT_FALSE(d.ContainsValue(nullptr)) << "a freed slot's reset value is not a live entry";

  // The same with a plain number, where the reset value is 0.
  TestDictionary ints = Make({{"a", 0}});
  ints.Remove("a");
  EXPECT_FALSE(ints.ContainsValue(0));
}

TEST(Dictionary, AbsentKeysAreRejected) {
  // An empty optional plays the part of a missing key.
  SerializableDictionary<std::optional<std::string>, int> d;
  std::optional<std::string> none;
  int v = 0;
  // The message key is empty for this kind of error and the parameter name carries the
  // information. Every operation that takes a key must refuse it, the lookups included.
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { d.Add(none, 1); }, "", "key"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { d.Set(none, 1); }, "", "key"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { (void)d.ContainsKey(none); }, "", "key"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { (void)d.TryGetValue(none, v); }, "", "key"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { d.Remove(none); }, "", "key"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { (void)d[none]; }, "", "key"));
  EXPECT_EQ(d.Count(), 0);
}

TEST(Dictionary, PairOperations) {
  TestDictionary d;
  d.Add(KeyValuePair<std::string, int>{"a", 1});
  EXPECT_TRUE(d.Contains(KeyValuePair<std::string, int>{"a", 1}));
  EXPECT_FALSE(d.Contains(KeyValuePair<std::string, int>{"a", 2}));
  // Removing by pair needs the value to match as well, so "a" stays in the map until the right
  // pair is given.
  EXPECT_FALSE(d.Remove(KeyValuePair<std::string, int>{"a", 2}));
  EXPECT_TRUE(d.ContainsKey("a"));
  EXPECT_TRUE(d.Remove(KeyValuePair<std::string, int>{"a", 1}));
  EXPECT_EQ(d.Count(), 0);
  EXPECT_FALSE(d.IsReadOnly());
}

TEST(Dictionary, ViewsAreLiveAndReadOnly) {
  TestDictionary d = Make({{"a", 1}, {"b", 2}});
  // The views are held by reference and taken before c is added, so seeing c later proves that
  // they read the map and hold no copy.
  auto& keys = d.Keys();
  auto& values = d.Values();
  EXPECT_EQ(&keys, &d.Keys()) << "the views are made once and kept";
  d.Add("c", 3);
  EXPECT_EQ(keys.Count(), 3);
  EXPECT_TRUE(keys.Contains("c"));
  EXPECT_TRUE(values.Contains(3));
  std::vector<std::string> ks;
  for (const auto& k : keys) ks.push_back(k);
  EXPECT_EQ(ks, (std::vector<std::string>{"a", "b", "c"}));
  std::vector<int> vs;
  for (int v : values) vs.push_back(v);
  EXPECT_EQ(vs, (std::vector<int>{1, 2, 3}));

  EXPECT_TRUE(keys.IsReadOnly());
  // The changing operations exist on the views but raise, each with the message key of its kind of
  // view. The count checked after them shows that the map was not touched.
  EXPECT_TRUE(
      Raises<NotSupportedException>([&] { keys.Add("x"); }, "NotSupported_KeyCollectionSet"));
  EXPECT_TRUE(
      Raises<NotSupportedException>([&] { keys.Remove("a"); }, "NotSupported_KeyCollectionSet"));
  EXPECT_TRUE(
      Raises<NotSupportedException>([&] { keys.Clear(); }, "NotSupported_KeyCollectionSet"));
  EXPECT_TRUE(
      Raises<NotSupportedException>([&] { values.Add(1); }, "NotSupported_ValueCollectionSet"));
  EXPECT_TRUE(
      Raises<NotSupportedException>([&] { values.Remove(1); }, "NotSupported_ValueCollectionSet"));
  EXPECT_TRUE(
      Raises<NotSupportedException>([&] { values.Clear(); }, "NotSupported_ValueCollectionSet"));
  EXPECT_EQ(d.Count(), 3);

  // The view's enumerator follows the changes of the map behind it, so a removal made on the map
  // ends its use.
  auto ke = keys.GetEnumerator();
  d.Remove("a");
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { ke.MoveNext(); },
                                                "InvalidOperation_EnumFailedVersion"));
  // A view shares the map's lock object, so locking through either one excludes the other.
  EXPECT_EQ(&keys.SyncRoot(), &d.SyncRoot());
  EXPECT_TRUE(Raises<ArgumentNullException>([] { TestDictionary::KeyCollection k(nullptr); }, "",
                                            "dictionary"));
  EXPECT_TRUE(Raises<ArgumentNullException>([] { TestDictionary::ValueCollection v(nullptr); }, "",
                                            "dictionary"));
}

TEST(Dictionary, DebugViewsSnapshotInSlotOrder) {
  TestDictionary d = Make({{"a", 1}, {"b", 2}, {"c", 3}});
  // The freed slot 1 must be left out of the snapshots, so c, though it lies in slot 2, is the
  // second item in the lists below.
  d.Remove("b");
  const auto pairs = TestDictionary::DebugView(&d).Items();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1], (KeyValuePair<std::string, int>{"c", 3}));
  const auto keys = TestDictionary::KeyCollection::DebugView(&d.Keys()).Items();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], "a");
  const auto values = TestDictionary::ValueCollection::DebugView(&d.Values()).Items();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1], 3);
  EXPECT_TRUE(Raises<ArgumentNullException>([] { TestDictionary::DebugView v(nullptr); }, "",
                                            "dictionary"));
  // The view of a collection reports "collection" as the missing parameter, where the view of the
  // map reports "dictionary".
  EXPECT_TRUE(Raises<ArgumentNullException>(
      [] { TestDictionary::KeyCollection::DebugView v(nullptr); }, "", "collection"));
}

TEST(Dictionary, BoolValuesAreStoredAsBools) {
  SerializableDictionary<int, bool> d;
  d.Set(1, true);
  d.Set(2, false);
  // Binding a reference to the stored value needs a real bool in memory. A std::vector<bool> packs
  // its values into bits and has no such object to refer to.
  const bool& stored = d[1];
  EXPECT_TRUE(stored);
  EXPECT_TRUE(d.ContainsValue(false));
}

// Matches keys without regard to letter case.
class CaseInsensitive final : public IEqualityComparer<std::string> {
 public:
  // Folds byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
  // negative values other than EOF, and plain char may be signed.
  static std::string Fold(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  bool Equals(const std::string& x, const std::string& y) const override {
    return Fold(x) == Fold(y);
  }
  // Hashes the folded text, because keys that Equals treats as one must have the same hash.
  // Otherwise "ALPHA" could be sought in another bucket than "Alpha".
  std::int32_t GetHashCode(const std::string& s) const override {
    return StableHash<std::string>{}(Fold(s));
  }
};

class CaseInsensitiveDictionary : public SerializableDictionary<std::string, int> {
 public:
  // The comparer is a member, so the returned reference stays valid as long as the map does.
  const IEqualityComparer<std::string>& Comparer() const override { return comparer_; }

 private:
  CaseInsensitive comparer_;
};

TEST(Dictionary, DerivedComparerGovernsEveryOperation) {
  CaseInsensitiveDictionary d;
  d.Add("Alpha", 1);
  d.Add("beta", 2);
  d.Add("gamma", 3);
  EXPECT_TRUE(Raises<ArgumentException>([&] { d.Add("ALPHA", 5); }, "Argument_AddingDuplicate"));
  EXPECT_EQ(d["BETA"], 2);
  EXPECT_TRUE(d.Remove("GAMMA"));
  // The chains are rebuilt for 2 buckets. If this used the plain string hash, "alpha" and "Beta"
  // could end up out of reach of the folded lookups below.
  d.TrimExcess();  // rebuilding must keep using this map's hashing
  EXPECT_EQ(d.Capacity(), 2);
  EXPECT_TRUE(d.ContainsKey("alpha"));
  EXPECT_TRUE(d.ContainsKey("Beta"));
  // The keys go in with a capital K and one is read back in lower case, so the folding must also
  // hold after the map has grown several times.
  for (int i = 0; i < 40; ++i) d.Set(testing::Numbered("K", i), i);  // through growth
  EXPECT_EQ(d["k39"], 39);
  EXPECT_TRUE(d.ContainsKey("ALPHA"));
}

TEST(Dictionary, CopiesAndMovesAreIndependent) {
  TestDictionary a = Make({{"a", 1}, {"b", 2}});
  TestDictionary b = a;
  // Changing the copy must leave the original's entries alone.
  b.Set("a", 10);
  EXPECT_EQ(a["a"], 1);
  EXPECT_EQ(b.Keys().Count(), 2);
  // A view refers to its own map, so a copy must make its own views and not take over those of the
  // source.
  EXPECT_NE(&a.Keys(), &b.Keys());

  // Taken from the source before the move. Moving counts as a change of the source, so the
  // enumerator raises instead of walking a map that has been emptied.
  auto e = a.GetEnumerator();
  TestDictionary c = std::move(a);
  EXPECT_EQ(c["b"], 2);
  EXPECT_EQ(c.Keys().Count(), 2) << "views of the new map see the new map";
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { e.MoveNext(); },
                                                "InvalidOperation_EnumFailedVersion"));
  // The moved-from map is empty and usable.
  EXPECT_EQ(a.Count(), 0);  // NOLINT(bugprone-use-after-move)
  a.Add("z", 26);
  EXPECT_EQ(a["z"], 26);
}

TEST(Dictionary, SyncRootIsOneObjectAcrossThreads) {
  TestDictionary d;
  std::mutex* seen[4] = {};
  std::vector<std::thread> threads;
  // Each thread writes to its own element of the array, so the results need no lock, and they are
  // read only after the joins. Whichever thread asks first, the four must get the same mutex.
  for (auto& slot : seen) threads.emplace_back([&d, &slot] { slot = &d.SyncRoot(); });
  for (auto& t : threads) t.join();
  for (auto* m : seen) EXPECT_EQ(m, seen[0]);
  // The map does no locking of its own. Callers who share it have to lock the SyncRoot object.
  EXPECT_FALSE(d.IsSynchronized());
}

TEST(Dictionary, IntegerKeys) {
  SerializableDictionary<int, std::string> d;
  // The keys are the multiples of 7919 from -50 to 49 times, so both signs and zero occur and 1 is
  // absent.
  for (int i = -50; i < 50; ++i) d.Add(i * 7919, std::to_string(i));
  EXPECT_EQ(d.Count(), 100);
  EXPECT_EQ(d[-49 * 7919], "-49");
  EXPECT_FALSE(d.ContainsKey(1));
  // Zero is also what an integer cell holds by default, so a freed slot must not pass for a live
  // key 0.
  EXPECT_TRUE(d.Remove(0));
  EXPECT_FALSE(d.ContainsKey(0));
}

// Keys that share a bucket and the tag its cell keeps of them: a lookup passes over a head or
// second entry whose tag matches but whose key does not, and finds keys further down the chain,
// before and after removals change which entries the cell names.
TEST(Dictionary, KeysSharingABucketAndTagAreToldApart) {
  // A capacity of 7 holds the four keys without growing. Growth would spread the keys over other
  // buckets and undo the collision.
  TestDictionary d(7);
  const auto capacity = static_cast<std::uint32_t>(d.Capacity());
  // Works out the bucket and tag for a key, with the sign bit cleared before the remainder is
  // taken.
  const auto placeOf = [&](const std::string& k) {
    const std::int32_t h = StableHash<std::string>{}(k)&0x7FFFFFFF;
    return std::pair{static_cast<std::uint32_t>(h) % capacity, SievedHeads::ProbeOf(h).firstTag};
  };
  std::vector<std::string> alike;
  // Tries k0, k1 and so on until five names share the place of the first. The fifth is not added
  // and serves as an absent key that only a comparison of the text can tell from the others.
  for (int i = 0; alike.size() < 5; ++i) {
    const std::string k = testing::Numbered("k", i);
    if (alike.empty() || placeOf(k) == placeOf(alike[0])) alike.push_back(k);
  }
  const std::string absent = alike.back();
  alike.pop_back();
  for (int i = 0; i < 4; ++i) d.Add(alike[i], i);
  ASSERT_EQ(d.Capacity(), 7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d[alike[i]], i) << alike[i];
  EXPECT_FALSE(d.ContainsKey(absent));
  // New entries go to the head of the chain, so it reads 3, 2, 1, 0. Once 3 is gone it reads 2, 1,
  // 0, which makes 1 the second entry.
  for (int removed : {3, 1}) {  // the head, then the entry the cell names second
    EXPECT_TRUE(d.Remove(alike[removed]));
    EXPECT_FALSE(d.ContainsKey(alike[removed]));
    EXPECT_FALSE(d.Remove(absent));
  }
  // The entries that remain must still be linked to each other, with 0 at the far end of the
  // chain.
  EXPECT_EQ(d[alike[0]], 0);
  EXPECT_EQ(d[alike[2]], 2);
}

// The inline comparison of string keys sees every byte at every length.
TEST(Dictionary, StringKeysDifferingInOneByteAreUnequal) {
  // Lengths from 0 to 40 cover the empty string and short and longer texts, so a comparison that
  // works in blocks is tried with many different remainders.
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string a(n, ' ');
    for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<char>('a' + i % 26);
    // Compares with a separate copy, so the result cannot rest on both arguments being the same
    // object.
    EXPECT_TRUE(detail::TextEquals(a, std::string(a))) << n;
    if (n > 0) {
      EXPECT_FALSE(detail::TextEquals(a, a.substr(0, n - 1))) << n;
    }
    for (std::size_t p = 0; p < n; ++p) {
      std::string b = a;
      // Flips the lowest bit, the smallest difference a byte can have, at each position in turn.
      // For 'a', 0x61 becomes 0x60.
      b[p] = static_cast<char>(b[p] ^ 1);
      EXPECT_FALSE(detail::TextEquals(a, b)) << n << " at " << p;
    }
  }
}

}  // namespace
}  // namespace corvane
