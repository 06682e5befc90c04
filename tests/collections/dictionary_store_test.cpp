// dictionary_store_test.cpp: the dictionary's stored form through the engine's serializer:
// exact fields, round trips that continue where the map stood, fixed hashes, and stored data
// that disagrees with itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json.h"
#include "framework/collections/test_dictionary.h"
#include "tests/collections/collection_test_support.h"

namespace corvane {
namespace {

using engine::Json;
using engine::JsonUtility;

// A record with the dictionary as one of its members, so that storing is also tested below the top
// level.
struct Profile {
  std::string name;
  TestDictionary scores;
  ENGINE_SERIALIZABLE(Profile, name, scores)
};

// Keeps the members in the order the parsed object yields them. That order is part of what is
// tested, and it is not alphabetical: entriesNext comes before entriesKey.
std::vector<std::string> MemberNames(const Json& j) {
  std::vector<std::string> names;
  for (const auto& item : j.items()) names.push_back(item.key());
  return names;
}

// Lists the pairs in slot order, so two equal lists mean the entries also lie in the same
// sequence, not just that the contents agree.
std::vector<std::pair<std::string, int>> Pairs(const TestDictionary& d) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& p : d) out.emplace_back(p.Key, p.Value);
  return out;
}

TEST(DictionaryStore, StoresExactlyTheEightFieldsInOrder) {
  TestDictionary d;
  d.Add("a", 1);
  d.Keys();  // views and lock are not stored
  d.SyncRoot();
  const Json j = Json::parse(JsonUtility::ToJson(d));
  EXPECT_EQ(MemberNames(j),
            (std::vector<std::string>{"buckets", "count", "entriesHashCode", "entriesNext",
                                      "entriesKey", "entriesValue", "freeCount", "freeList"}));
}

// The stored form is fixed byte for byte whatever the layout in memory: freed slots, the
// free list, a reused slot and a replaced value included.
TEST(DictionaryStore, StoredFormIsFixedByteForByteAndRoundTrips) {
  TestDictionary d;
  // Twelve keys bring the capacity to 17. The removals free slots 3, 8 and 0 in that order, and
  // "again" takes slot 0, the last one freed. That leaves the free list at 8, then 3.
  for (int i = 0; i < 12; ++i) d.Add("key" + std::to_string(i), i * 7);
  d.Remove("key3");
  d.Remove("key8");
  d.Remove("key0");
  d.Add("again", -5);
  d.Set("key5", 55);
  // count is 12 although ten keys are live, because it counts the slots taken so far and freeCount
  // holds the 2 free ones. Freed slots carry hash -1 and use entriesNext for the free list: cell 8
  // holds 3, and cell 3 holds -1 as the end. A bucket cell names the first slot of its chain:
  // key11 has hash 224594208, which is 0 modulo 17, so bucket 0 holds 11.
  const std::string stored =
      R"({"buckets":[11,10,-1,5,2,0,-1,-1,-1,-1,-1,-1,-1,-1,-1,6,9],"count":12,)"
      R"("entriesHashCode":[1834248393,1838493422,1977793876,-1,1803867346,1401954082,173154450,)"
      R"(241202357,-1,818693530,1579834294,224594208,0,0,0,0,0],)"
      R"("entriesNext":[-1,-1,-1,-1,1,-1,4,-1,3,7,-1,-1,0,0,0,0,0],)"
      R"("entriesKey":["again","key1","key2","","key4","key5","key6","key7","","key9","key10",)"
      R"("key11","","","","",""],"entriesValue":[-5,7,14,0,28,55,42,49,0,63,70,77,0,0,0,0,0],)"
      R"("freeCount":2,"freeList":8})";
  EXPECT_EQ(JsonUtility::ToJson(d), stored);
  std::string error;
  auto back = JsonUtility::FromJson<TestDictionary>(stored, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(JsonUtility::ToJson(*back), stored);
  EXPECT_EQ(Pairs(*back), Pairs(d));
  // Both maps have to put "new" in slot 8, the head of the free list.
  back->Add("new", 1);  // the free list goes on where it stood
  d.Add("new", 1);
  EXPECT_EQ(JsonUtility::ToJson(*back), JsonUtility::ToJson(d));
}

TEST(DictionaryStore, RestoredMapContinuesWhereItStood) {
  Profile p;
  p.name = "player";
  // Thirty keys fill slots 0 to 29, and removing every fourth one frees eight of them, with slot
  // 28 freed last.
  for (int i = 0; i < 30; ++i) p.scores.Add(testing::Numbered("k", i), i);
  for (int i = 0; i < 30; i += 4) p.scores.Remove(testing::Numbered("k", i));
  const std::string text = JsonUtility::ToJson(p);

  std::string error;
  auto back = JsonUtility::FromJson<Profile>(text, &error);
  ASSERT_TRUE(back) << error;
  const TestDictionary& r = back->scores;
  EXPECT_EQ(back->name, "player");
  EXPECT_EQ(r.Count(), p.scores.Count());
  EXPECT_EQ(r.Capacity(), p.scores.Capacity());
  EXPECT_EQ(Pairs(r), Pairs(p.scores));
  for (const auto& [k, v] : Pairs(p.scores)) EXPECT_EQ(r[k], v) << k;
  EXPECT_EQ(JsonUtility::ToJson(*back), text) << "storing again gives the same text";

  // The free list survived: new keys fill the freed slots last-freed-first.
  TestDictionary original = p.scores;
  TestDictionary restored = r;
  // The three keys go to slots 28, 24 and 20. A free list restored in another order would change
  // the sequence of pairs, and a lost one would put the keys after slot 29.
  for (const char* k : {"x", "y", "z"}) {
    original.Add(k, 0);
    restored.Add(k, 0);
  }
  EXPECT_EQ(Pairs(restored), Pairs(original));
  EXPECT_EQ(restored.Capacity(), original.Capacity());
}

TEST(DictionaryStore, EmptyAndTrimmedMapsRoundTrip) {
  TestDictionary trimmed;
  // Trimming a map without entries takes the capacity to 0, so the stored arrays have no cells.
  // The restore must accept that, and the first Add afterwards has to create buckets again.
  trimmed.TrimExcess();
  auto back = JsonUtility::FromJson<TestDictionary>(JsonUtility::ToJson(trimmed));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Capacity(), 0);
  back->Add("a", 1);
  EXPECT_EQ(back->Capacity(), 3);
}

TEST(DictionaryStore, HashesAreFixedAcrossRunsAndPlatforms) {
  // XXH3-64 of no bytes is 2D06800538D394C2; the two halves xor-folded.
  EXPECT_EQ(StableHash<std::string>{}(""), static_cast<std::int32_t>(0x2D068005u ^ 0x38D394C2u));
  // Stored data from earlier runs holds these codes; changing the hash orphans it.
  EXPECT_EQ(StableHash<std::string>{}("deskpick"), StableHash<std::string_view>{}("deskpick"));
  // The hash may be negative. The map clears the sign bit before using it, which keeps bucket
  // numbers in range and leaves -1 free to mark a freed slot.
  EXPECT_EQ(StableHash<std::string>{}("a"), -128942935);
  EXPECT_EQ(StableHash<int>{}(-5), -5);
  // The two 32-bit halves are combined by exclusive or: the upper half is 1 and the lower half is
  // 1, which gives 0.
  EXPECT_EQ(StableHash<std::int64_t>{}(0x100000001LL), 0);
  // The two zeros compare equal, so they must hash alike, or a key stored as one could not be
  // found as the other.
  EXPECT_EQ(StableHash<double>{}(-0.0), StableHash<double>{}(0.0));
}

// The sample has a live chain and a free list at once, so either can be damaged. count stays 3
// after the removal, freeCount becomes 1 and freeList points at slot 1.
Json StoredSample() {
  // Slots: a (0), freed (1), c (2); capacity 3.
  TestDictionary d;
  d.Add("a", 1);
  d.Add("b", 2);
  d.Add("c", 3);
  d.Remove("b");
  return Json::parse(JsonUtility::ToJson(d));
}

TEST(DictionaryStore, InconsistentDataIsRejectedWithTheReason) {
  const Json good = StoredSample();
  const auto& h = good["entriesHashCode"];
  // The hash is read from the stored form, where the sign bit is already cleared, so the remainder
  // is a valid bucket number. For "a", -128942935 becomes 2018540713, and modulo 3 that is 1.
  const std::int32_t hashA = h[0].get<std::int32_t>();
  const std::int32_t bucketA = hashA % 3;
  // Each case makes one edit to a good form and names a piece of the message expected for it.
  // Adding 3 to the hash keeps the bucket, so the key's own hash has to be compared to notice it,
  // while adding 1 already puts the slot on the wrong chain.
  struct Case {
    const char* name;
    std::function<void(Json&)> edit;
    const char* reason;
  } cases[] = {
      {"short array", [](Json& j) { j["entriesNext"].erase(0); },
       "entriesNext has 2 cells but buckets has 3"},
      {"short keys", [](Json& j) { j["entriesKey"].erase(0); }, "entriesKey has 2 cells"},
      {"count past capacity", [](Json& j) { j["count"] = 5; }, "count 5 is outside 0..3"},
      {"negative count", [](Json& j) { j["count"] = -1; }, "count -1 is outside"},
      {"count too wide", [](Json& j) { j["count"] = 4294967296LL; },
       "count: expected an integer in range, found 4294967296"},
      {"count not a number", [](Json& j) { j["count"] = "3"; }, "count: expected an integer"},
      {"count not whole", [](Json& j) { j["count"] = 1.5; }, "count: expected an integer"},
      {"huge float cell", [](Json& j) { j["entriesValue"][0] = 3.2e91; },
       "entriesValue: expected an integer in range"},
      {"wide hash cell", [](Json& j) { j["entriesHashCode"][0] = 1LL << 40; },
       "entriesHashCode: expected an integer in range"},
      {"bucket outside", [=](Json& j) { j["buckets"][bucketA] = 7; },
       "is outside the slots in use"},
      {"chain loops", [](Json& j) { j["entriesNext"][0] = 0; }, "reached twice"},
      {"free list outside", [](Json& j) { j["freeList"] = 9; }, "freeList = 9 is outside"},
      {"free list loops", [](Json& j) { j["entriesNext"][1] = 1; }, "free list loops at slot 1"},
      {"free count disagrees", [](Json& j) { j["freeCount"] = 0; },
       "free list holds 1 slots but freeCount is 0"},
      {"free slot with hash", [](Json& j) { j["entriesHashCode"][1] = 5; },
       "free slot 1 has a hash code"},
      {"stale hash", [=](Json& j) { j["entriesHashCode"][0] = hashA + 3; },
       "entriesHashCode[0] is not the hash of its key"},
      {"wrong bucket", [=](Json& j) { j["entriesHashCode"][0] = hashA + 1; }, "hashes to bucket"},
      {"orphan slot", [=](Json& j) { j["buckets"][bucketA] = -1; }, "live slots are on no chain"},
      {"keys not an array", [](Json& j) { j["entriesKey"] = 3; }, "entriesKey: expected an array"},
      {"not an object", [](Json& j) { j = Json::array(); }, "expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a new copy, so the edits do not add up.
    Json bad = good;
    c.edit(bad);
    std::string error;
    // The edited form goes back through text, as stored data would, so the parser's handling of
    // wide and fractional numbers is covered too.
    EXPECT_FALSE(JsonUtility::FromJson<TestDictionary>(bad.dump(), &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The message has to begin with the class name, so the reader can tell which part of a larger
    // record was refused.
    EXPECT_EQ(error.rfind("SerializableDictionary: ", 0), 0u) << error;
  }
}

TEST(DictionaryStore, AKeyHeldTwiceIsRejected) {
  TestDictionary one;
  one.Add("a", 1);
  Json j = Json::parse(JsonUtility::ToJson(one));
  const std::int32_t hash = j["entriesHashCode"][0].get<std::int32_t>();
  // Slot 1 holds "a" again, at the head of a's chain.
  j["count"] = 2;
  // Hash, chain and count agree with one another here: the bucket leads to slot 1, and slot 1
  // leads to slot 0. Only a comparison of the keys along the chain can find the fault in the data.
  j["entriesHashCode"][1] = hash;
  j["entriesKey"][1] = "a";
  j["entriesValue"][1] = 5;
  j["entriesNext"][1] = 0;
  j["buckets"][hash % 3] = 1;
  std::string error;
  EXPECT_FALSE(JsonUtility::FromJson<TestDictionary>(j.dump(), &error));
  EXPECT_NE(error.find("entriesKey[0] is held by another slot too"), std::string::npos) << error;
}

TEST(DictionaryStore, FailedRestoreLeavesTheTargetUnchanged) {
  TestDictionary d;
  d.Add("keep", 1);
  Json bad = StoredSample();
  bad["count"] = 99;
  // get_to lets the exception through, where FromJson turns it into an empty result with an error
  // text. The restore must finish its checks before it writes to the target, or the entry "keep"
  // would be lost.
  EXPECT_THROW(bad.get_to(d), InvalidStoredFormException);
  EXPECT_EQ(d.Count(), 1);
  EXPECT_EQ(d["keep"], 1);
}

TEST(DictionaryStore, MissingFieldsKeepTheTargetsValues) {
  // A record stored before the map existed restores to an empty, usable map.
  auto p = JsonUtility::FromJson<Profile>(R"({"name":"old"})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->scores.Count(), 0);
  p->scores.Add("a", 1);
  EXPECT_EQ(p->scores["a"], 1);
  // A partial map that would be inconsistent is refused.
  std::string error;
  // The fields left out keep the values of a new map, whose buckets lead to no slot. A count of 1
  // then claims a live slot that no chain reaches.
  EXPECT_FALSE(JsonUtility::FromJson<TestDictionary>(R"({"count":1})", &error));
  EXPECT_NE(error.find("live slots are on no chain"), std::string::npos) << error;
}

}  // namespace
}  // namespace corvane
