// keys_test.cpp: case-insensitive key comparison and the insertion-ordered map behind the pools.
#include <gtest/gtest.h>

#include "framework/persistence/ci_map.h"
#include "framework/persistence/key_case.h"

namespace {

using corvane::CaseInsensitiveMap;
using corvane::HashKeyIgnoreCase;
using corvane::KeysEqualIgnoreCase;

TEST(KeyCase, EqualityTable) {
  struct Row {
    const char* a;
    const char* b;
    bool equal;
  };
  const Row rows[] = {
      {"APPSTART_TIMES", "appstart_times", true},
      {"Level", "level", true},
      {"level", "level1", false},
      {"", "", true},
      {"a_b", "A_B", true},
      {"[", "{", false},  // 0x5B / 0x7B differ by the case bit only
      {"@", "`", false},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},  // été / ÉTÉ
      {"\xC4\x81", "\xC4\x80", true},                    // ā / Ā
      {"\xCE\xB1\xCF\x82", "\xCE\x91\xCE\xA3", true},    // ας / ΑΣ
      {"\xD0\xB4\xD0\xB0", "\xD0\x94\xD0\x90", true},    // да / ДА
      {"\xE5\x90\x8D", "\xE5\x90\x8D", true},            // 名
      {"\xE5\x90\x8D", "\xE5\x90\x8E", false},
      {"\xC3\xA9", "e", false},
      {"\xFF", "\xFF", true},  // stray bytes equal only themselves
      {"\xFF", "\xFE", false},
      {"\xC3", "\xC3\xA9", false},
      {"\xC8\x98", "\xC8\x99", true},                  // Ș / ș
      {"\xCE\x86", "\xCE\xAC", true},                  // Ά / ά
      {"\xE1\xBA\xA4", "\xE1\xBA\xA5", true},          // Ấ / ấ
      {"\xD2\x90", "\xD2\x91", true},                  // Ґ / ґ
      {"\xD4\xB1", "\xD5\xA1", true},                  // Armenian Ա / ա
      {"\xC7\x84", "\xC7\x85", true},                  // DŽ / ǅ (titlecase)
      {"\xC7\x85", "\xC7\x86", true},                  // ǅ / dž
      {"\xE2\x84\xAA", "k", true},                     // Kelvin sign / k
      {"\xE1\x83\x90", "\xE1\xB2\x90", true},          // Georgian ა / Ა
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true},  // Deseret 𐐀 / 𐐨
      {"\xCE\xB1", "a", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(KeysEqualIgnoreCase(r.a, r.b), r.equal) << r.a << " / " << r.b;
    if (r.equal) {
      EXPECT_EQ(HashKeyIgnoreCase(r.a), HashKeyIgnoreCase(r.b)) << r.a;
    }
  }
}

TEST(CaseInsensitiveMap, KeepsFirstSpellingAndPlace) {
  CaseInsensitiveMap<int> m;
  m.Assign("Level", 1);
  m.Assign("coins", 2);
  m.Assign("LEVEL", 3);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(*m.Find("level"), 3);
  EXPECT_EQ(m.Keys(), (std::vector<std::string>{"Level", "coins"}));
  EXPECT_TRUE(m.Erase("COINS"));
  EXPECT_FALSE(m.Erase("coins"));
  EXPECT_EQ(m.Find("coins"), nullptr);
}

TEST(CaseInsensitiveMap, RemovedPlaceIsReusedLastFreedFirst) {
  CaseInsensitiveMap<int> m;
  for (const char* k : {"a", "b", "c", "d"}) m.Assign(k, 0);
  m.Erase("b");
  m.Erase("d");
  m.Assign("e", 0);  // takes d's place
  m.Assign("f", 0);  // takes b's place
  m.Assign("g", 0);
  EXPECT_EQ(m.Keys(), (std::vector<std::string>{"a", "f", "c", "e", "g"}));
  m.Clear();
  EXPECT_TRUE(m.empty());
  m.Assign("x", 1);
  EXPECT_EQ(m.Keys(), std::vector<std::string>{"x"});
}

}  // namespace
