// tuple_test.cpp: tuples' equality, hash formulas, text forms and stored form.
#include "framework/collections/serializable_tuple.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/json.h"

namespace corvane {
namespace {

// Fixed-arity structs reuse the constructors of SerializableTuple, so each test can build tuples
// directly and compare hash, equality, text and JSON with exact literals. Quad serves the chained
// hash, the default values and the JSON round trip, while Mixed covers text, floating point,
// boolean and optional items together.
struct Pair2 : SerializableTuple<int, int> {
  using SerializableTuple::SerializableTuple;
};
struct Triple : SerializableTuple<int, int, int> {
  using SerializableTuple::SerializableTuple;
};
struct Quad : SerializableTuple<int, int, int, int> {
  using SerializableTuple::SerializableTuple;
};
struct Named : SerializableTuple<std::string, int> {
  using SerializableTuple::SerializableTuple;
};
struct Mixed : SerializableTuple<std::string, double, bool, std::optional<int>> {
  using SerializableTuple::SerializableTuple;
};

TEST(Tuple, HashFormulas) {
  // Integers hash to themselves, so items 1..4 have hashes 1..4.
  EXPECT_EQ(Pair2(1, 2).GetHashCode(), 35);
  // The steps combine as h * 33 XOR next: 1 * 33 ^ 2 = 35, then 35 * 33 = 1155 and 1155 ^ 3 =
  // 1152. A plain sum would give 1158.
  EXPECT_EQ(Triple(1, 2, 3).GetHashCode(), 1152);
  // The pairs are hashed separately: (1, 2) gives 35, (3, 4) gives 3 * 33 ^ 4 = 103, and 35 * 33 ^
  // 103 = 1252.
  EXPECT_EQ(Quad(1, 2, 3, 4).GetHashCode(), 1252) << "h3 is multiplied on its own";
  // 32-bit wrap-around instead of overflow.
  EXPECT_EQ(Pair2(0x7FFFFFFF, 0).GetHashCode(), static_cast<std::int32_t>(0x7FFFFFFFu * 33u));
  // An absent item counts as 0.
  EXPECT_EQ(Mixed("", 0.0, false, std::nullopt).GetHashCode(),
            Mixed("", 0.0, false, std::optional<int>(0)).GetHashCode());
}

TEST(Tuple, Equality) {
  EXPECT_TRUE(Named("a", 1).Equals(Named("a", 1)));
  EXPECT_EQ(Named("a", 1).GetHashCode(), Named("a", 1).GetHashCode());
  EXPECT_FALSE(Named("a", 1) == Named("a", 2));
  EXPECT_FALSE(Quad(1, 2, 3, 4) == Quad(1, 2, 3, 5));
  // A default-made tuple holds zeros, not indeterminate values.
  EXPECT_TRUE(Quad() == Quad(0, 0, 0, 0));
}

TEST(Tuple, TextForms) {
  EXPECT_EQ(Pair2(1, 2).ToString(), "(1, 2)");
  EXPECT_EQ(Triple(1, -2, 3).ToString(), "(1, -2, 3)");
  // An absent optional prints as nothing but keeps its separator.
  EXPECT_EQ(Mixed("x", 1.5, true, std::nullopt).ToString(), "(x, 1.5, true, )");
  EXPECT_EQ(Mixed("x", 0.1, false, 7).ToString(), "(x, 0.1, false, 7)");
}

TEST(Tuple, StoredForm) {
  EXPECT_EQ(engine::JsonUtility::ToJson(Named("ann", 3)), R"({"item1":"ann","item2":3})");
  auto back = engine::JsonUtility::FromJson<Quad>(R"({"item1":1,"item2":2,"item3":3,"item4":4})");
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == Quad(1, 2, 3, 4));
  EXPECT_EQ(back->Item4(), 4);
}

}  // namespace
}  // namespace corvane
