// lookup_test.cpp: the serializable lookup: values per key in order, groups by first
// insertion, snapshot staleness, trimming and its stored form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/json.h"
#include "framework/collections/test_lookup.h"
#include "tests/collections/collection_test_support.h"

namespace corvane {
namespace {

using engine::Json;
using engine::JsonUtility;
using testing::Raises;

// Exercises a lookup that keeps several values per key, flattening its collections and groups into
// plain vectors so that order can be compared directly. Pairs sit in numbered slots, and pairs in
// the same bucket are chained from the newest slot to older ones, while enumeration and copying
// give the oldest first. A collection obtained for a key is a snapshot: it keeps its count, but
// reading it raises once the lookup has changed under it. The later tests cover growth, trimming
// and the stored JSON, whose chains must be consistent before a lookup is rebuilt from them.
std::vector<int> Values(const TestLookup::LookupCollection& c) {
  std::vector<int> out;
  for (int v : c) out.push_back(v);
  return out;
}

// Groups as (key, values) in enumeration order.
std::vector<std::pair<std::string, std::vector<int>>> Groups(const TestLookup& l) {
  std::vector<std::pair<std::string, std::vector<int>>> out;
  for (const auto& g : l) {
    std::vector<int> values;
    for (int v : g) values.push_back(v);
    out.emplace_back(g.Key(), values);
  }
  return out;
}

// Puts "a" in slots 0 and 2 with "b" between them in slot 1, so a's values are not adjacent. The
// three pairs also fill the default capacity of 3, which makes the next Add grow the storage.
class LookupAbA : public ::testing::Test {
 protected:
  void SetUp() override {
    lookup.Add("a", 1);
    lookup.Add("b", 2);
    lookup.Add("a", 3);
  }
  TestLookup lookup;
};

// A single-value read returns the newest value, 3, while the collection lists 1 and then 3. A
// missing key gives an empty collection instead of an error and is not inserted; a failed
// TryGetValue overwrites the output with 0.
TEST_F(LookupAbA, ValuesAndGroups) {
  EXPECT_EQ(lookup.Count(), 3);
  EXPECT_EQ(Values(lookup["a"]), (std::vector<int>{1, 3}));
  int newest = 0;
  EXPECT_TRUE(lookup.TryGetValue("a", newest));
  EXPECT_EQ(newest, 3);
  using G = std::vector<std::pair<std::string, std::vector<int>>>;
  EXPECT_EQ(Groups(lookup), (G{{"a", {1, 3}}, {"b", {2}}}));
  EXPECT_EQ(lookup["c"].Count(), 0);
  EXPECT_FALSE(lookup.Contains("c"));
  EXPECT_FALSE(lookup.TryGetValue("c", newest));
  EXPECT_EQ(newest, 0);
}

TEST_F(LookupAbA, SnapshotGoesStaleButKeepsItsCount) {
  auto snapshot = lookup["a"];
  // One enumeration is stopped halfway, after the first of a's two values, and the other has
  // already yielded b's only value. The Add below must break the first and leave the second able
  // to end.
  auto running = snapshot.GetEnumerator();
  ASSERT_TRUE(running.MoveNext());
  auto finished = lookup["b"].GetEnumerator();
  ASSERT_TRUE(finished.MoveNext());
  lookup.Add("a", 4);
  EXPECT_EQ(snapshot.Count(), 2);
  const char* stale = "InvalidOperation_EnumFailedVersion";
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { Values(snapshot); }, stale));
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { running.MoveNext(); }, stale));
  // Five cells are plenty for two values, so the error can come only from staleness and not from
  // lack of room.
  std::vector<int> out(5);
  EXPECT_TRUE(
      Raises<InvalidOperationException>([&] { snapshot.CopyTo(std::span(out), 0); }, stale));
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { (void)snapshot.Contains(1); }, stale));
  EXPECT_FALSE(finished.MoveNext()) << "an enumeration that yielded everything ends normally";
  EXPECT_EQ(Values(lookup["a"]), (std::vector<int>{1, 3, 4}));
}

// Changes have to go through the lookup itself. The enumerators of both the snapshot and the
// lookup move forward only, so Reset is refused as well.
TEST_F(LookupAbA, SnapshotIsReadOnly) {
  auto snapshot = lookup["a"];
  EXPECT_TRUE(snapshot.IsReadOnly());
  EXPECT_TRUE(snapshot.Contains(3));
  EXPECT_FALSE(snapshot.Contains(2));
  EXPECT_TRUE(Raises<NotSupportedException>([&] { snapshot.Add(1); }));
  EXPECT_TRUE(Raises<NotSupportedException>([&] { snapshot.Remove(1); }));
  EXPECT_TRUE(Raises<NotSupportedException>([&] { snapshot.Clear(); }));
  auto e = snapshot.GetEnumerator();
  EXPECT_TRUE(Raises<NotSupportedException>([&] { e.Reset(); }));
  auto groups = lookup.GetEnumerator();
  EXPECT_TRUE(Raises<NotSupportedException>([&] { groups.Reset(); }));
  EXPECT_EQ(lookup.Count(), 3);
}

TEST_F(LookupAbA, CopyToWritesOldestFirstAndStopsAtTheEdge) {
  std::vector<int> out(5, -1);
  lookup["a"].CopyTo(std::span(out), 2);
  EXPECT_EQ(out, (std::vector<int>{-1, -1, 1, 3, -1}));

  // Starting at index 3 of four cells, the value 1 lands in the last cell and 3 has nowhere to go.
  // Room is not checked beforehand, so unlike the dictionary's copy a failure here leaves a
  // partial result.
  std::vector<int> small(4, -1);
  EXPECT_TRUE(Raises<IndexOutOfRangeException>([&] { lookup["a"].CopyTo(std::span(small), 3); }));
  EXPECT_EQ(small, (std::vector<int>{-1, -1, -1, 1})) << "values before the edge are written";
  EXPECT_TRUE(Raises<IndexOutOfRangeException>([&] { lookup["a"].CopyTo(std::span(small), -1); }));
}

// Regrouping makes each key's pairs adjacent while group order and the order within a group stay
// as they were. It has to relink the chains too, or TryGetValue would no longer find 3 as the
// newest value.
TEST_F(LookupAbA, TrimExcessRegroupsPairs) {
  const auto before = Groups(lookup);
  lookup.TrimExcess();
  EXPECT_EQ(lookup.Capacity(), 3);
  EXPECT_EQ(Groups(lookup), before);
  EXPECT_EQ(Values(lookup["a"]), (std::vector<int>{1, 3}));
  int newest = 0;
  EXPECT_TRUE(lookup.TryGetValue("a", newest));
  EXPECT_EQ(newest, 3);
  // Slot order is now a->1, a->3, b->2.
  const Json j = Json::parse(JsonUtility::ToJson(lookup));
  EXPECT_EQ(j["entriesKey"], Json::parse(R"(["a","a","b"])"));
  EXPECT_EQ(j["entriesValue"], Json::parse("[1,3,2]"));
  // The trimmed storage is full with three pairs, so a fourth makes it grow: twice 3 is 6, and the
  // next size in the prime table is 7.
  lookup.Add("c", 9);
  EXPECT_EQ(lookup.Capacity(), 7);
}

// Both trims leave three pairs in a capacity of 3, so neither number can tell a snapshot whether
// it is still valid. What counts is whether pairs changed slots.
TEST_F(LookupAbA, SnapshotFromBeforeARegroupingIsStale) {
  // Trimming moved b->2 into a's old slot: the old slot list would read b's value as a's.
  auto snapshot = lookup["a"];
  lookup.TrimExcess();
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { Values(snapshot); },
                                                "InvalidOperation_EnumFailedVersion"));
  // Trimming a lookup already in group order moves nothing and keeps snapshots valid.
  auto fresh = lookup["a"];
  lookup.TrimExcess();
  EXPECT_EQ(Values(fresh), (std::vector<int>{1, 3}));
}

TEST_F(LookupAbA, ClearKeepsCapacityAndInvalidates) {
  auto snapshot = lookup["a"];
  lookup.Clear();
  EXPECT_EQ(lookup.Count(), 0);
  EXPECT_EQ(lookup.Capacity(), 3);
  EXPECT_FALSE(lookup.Contains("a"));
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { Values(snapshot); },
                                                "InvalidOperation_EnumFailedVersion"));
  EXPECT_TRUE(Groups(lookup).empty());
}

TEST(Lookup, DuplicatePairsAreKept) {
  TestLookup l;
  l.Add("a", 1);
  l.Add("a", 1);
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(Values(l["a"]), (std::vector<int>{1, 1}));
}

// A requested capacity of 10 is rounded up to 11, leaving ten slots unused. Enumeration must pass
// over them, or groups with default keys would appear.
TEST(Lookup, GroupsOfAPartlyFilledLookupHoldOnlyStoredKeys) {
  TestLookup l(10);
  l.Add("x", 1);
  EXPECT_EQ(l.Capacity(), 11);
  ASSERT_EQ(Groups(l).size(), 1u);
  EXPECT_EQ(Groups(l)[0].first, "x");
}

// Values 0 to 99 are spread over seven keys, so "k3" gets 3, 10, 17 and so on up to 94, which is
// 14 values. The capacity passes through 3, 7, 17, 37 and 89 to 197, and each growth must rebuild
// the chains without disturbing their order.
TEST(Lookup, GrowthKeepsNewestFirst) {
  TestLookup l;
  for (int i = 0; i < 100; ++i) l.Add(testing::Numbered("k", i % 7), i);
  EXPECT_EQ(l.Capacity(), 197);
  int newest = 0;
  EXPECT_TRUE(l.TryGetValue("k3", newest));
  EXPECT_EQ(newest, 94);
  const auto values = Values(l["k3"]);
  ASSERT_EQ(values.size(), 14u);
  EXPECT_EQ(values.front(), 3);
  EXPECT_EQ(values.back(), 94);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

// Trimming an empty lookup leaves no buckets at all. Reads must then answer without reducing a
// hash modulo zero, and the first Add has to create storage again.
TEST(Lookup, EmptyTrimmedLookup) {
  TestLookup l;
  l.TrimExcess();
  EXPECT_EQ(l.Capacity(), 0);
  EXPECT_FALSE(l.Contains("a"));
  int v = 5;
  EXPECT_FALSE(l.TryGetValue("a", v));
  EXPECT_EQ(l["a"].Count(), 0);
  EXPECT_TRUE(Groups(l).empty());
  l.Add("a", 1);
  EXPECT_EQ(l.Capacity(), 3);
}

TEST(Lookup, ConstructionAndAbsentKeys) {
  EXPECT_EQ(TestLookup().Capacity(), 3);
  EXPECT_EQ(TestLookup(100).Capacity(), 107);
  EXPECT_TRUE(Raises<ArgumentException>([] { TestLookup l(-3); }, "Arg_HTCapacityOverflow"));
  // A plain string key can never be absent, so an optional key type is used to reach these checks.
  // Even indexing raises for an absent key, although an unknown key just gives an empty
  // collection.
  SerializableLookup<std::optional<std::string>, int> l;
  std::optional<std::string> none;
  int v = 0;
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { l.Add(none, 1); }, "", "key"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { (void)l.Contains(none); }, "", "key"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { (void)l.TryGetValue(none, v); }, "", "key"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { (void)l[none]; }, "", "key"));
  EXPECT_EQ(l.Count(), 0);
}

TEST_F(LookupAbA, StoreAndRestore) {
  lookup.Add("c", 7);
  const std::string text = JsonUtility::ToJson(lookup);
  const Json stored = Json::parse(text);
  std::vector<std::string> names;
  for (const auto& item : stored.items()) names.push_back(item.key());
  // The order of the fields is checked too. It is not alphabetical, as entriesNext precedes
  // entriesKey, so the comparison relies on Json keeping fields in the order they were written.
  EXPECT_EQ(names, (std::vector<std::string>{"buckets", "count", "entriesHashCode", "entriesNext",
                                             "entriesKey", "entriesValue"}));
  std::string error;
  auto back = JsonUtility::FromJson<TestLookup>(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->Count(), 4);
  EXPECT_EQ(back->Capacity(), lookup.Capacity());
  EXPECT_EQ(Groups(*back), Groups(lookup));
  // Adding after the restore shows that the rebuilt chains can be extended: 8 must come after the
  // restored 1 and 3.
  back->Add("a", 8);
  EXPECT_EQ(Values((*back)["a"]), (std::vector<int>{1, 3, 8}));
}

// Each row damages one thing in a copy of valid data. Links must lead to a lower slot number,
// which rules out loops: with 2 linking to 0, setting 0 to link to 2 would never end. Pointing a's
// bucket straight at slot 0 bypasses slot 2, which no chain then reaches. Changing key 1 to "z"
// leaves the stored hash of "b" behind.
TEST_F(LookupAbA, InconsistentStoredDataIsRejected) {
  const Json good = Json::parse(JsonUtility::ToJson(lookup));
  // Slots 0 (a) and 2 (a) share a chain: buckets[h] = 2 -> 0 -> -1.
  const std::int32_t bucketA = good["entriesHashCode"][0].get<std::int32_t>() % 3;
  struct Case {
    const char* name;
    std::function<void(Json&)> edit;
    const char* reason;
  } cases[] = {
      {"lengths", [](Json& j) { j["entriesValue"].push_back(0); }, "entriesValue has 4 cells"},
      {"count", [](Json& j) { j["count"] = 4; }, "count 4 is outside 0..3"},
      {"loop", [](Json& j) { j["entriesNext"][0] = 2; }, "does not lead to an older slot"},
      {"self loop", [](Json& j) { j["entriesNext"][2] = 2; }, "does not lead to an older slot"},
      {"outside", [](Json& j) { j["entriesNext"][2] = 3; }, "is outside the slots in use"},
      {"orphan", [=](Json& j) { j["buckets"][bucketA] = 0; }, "slots in use are on no chain"},
      {"hash", [](Json& j) { j["entriesKey"][1] = "z"; },
       "entriesHashCode[1] is not the hash of its key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json bad = good;
    c.edit(bad);
    std::string error;
    EXPECT_FALSE(JsonUtility::FromJson<TestLookup>(bad.dump(), &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the prefix.
    EXPECT_EQ(error.rfind("SerializableLookup: ", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace corvane
