// dictionary_untyped_test.cpp: the dictionary seen through dynamically typed values: argument
// checks, entry enumeration, and the copy checks with their order.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/collections/test_dictionary.h"
#include "tests/collections/collection_test_support.h"

namespace corvane {
namespace {

using testing::Raises;
using Pair = KeyValuePair<std::string, int>;

// Drives a string-to-int dictionary through an interface that takes and returns std::any values,
// then through its bulk copies. Fresh dictionaries, often from this two-entry helper, keep the
// tests independent. Calls go in through the untyped reference and effects are read back through
// the typed object, as both name the same dictionary. What is pinned down is which argument is
// judged first, when a mismatch is an error and when just a miss, and that a refused call changes
// nothing. The copy table pairs an array factory with an expected error, so the same rows serve
// the dictionary and its key and value views.
TestDictionary TwoEntries() {
  TestDictionary d;
  d.Add("a", 1);
  d.Add("b", 2);
  return d;
}

TEST(DictionaryUntyped, Get) {
  TestDictionary d = TwoEntries();
  IUntypedDictionary& u = d;
  // The key is wrapped as std::string because std::any keeps the exact type it is given: a bare
  // literal would arrive as const char*, which is not the dictionary's key type.
  EXPECT_EQ(std::any_cast<int>(u.GetAny(std::string("a"))), 1);
  EXPECT_FALSE(u.GetAny(std::string("zz")).has_value()) << "a missing key is an absent result";
  EXPECT_FALSE(u.GetAny(42).has_value()) << "a key of another type is an absent result";
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { u.GetAny(std::any()); }, "", "key"));
  // A nullptr makes an any that does hold something, a std::nullptr_t, yet it has to count as an
  // absent key just like the empty any above.
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { u.GetAny(nullptr); }, "", "key"));
}

// Unlike reading, writing treats a key of the wrong type as an error. The key is judged
// completely, absence and type, before the value is looked at, so a row with two bad arguments
// must name the key.
TEST(DictionaryUntyped, SetAndAddCheckKeyThenValue) {
  TestDictionary d = TwoEntries();
  IUntypedDictionary& u = d;
  struct Case {
    const char* name;
    std::any key, value;
    bool null;  // otherwise a wrong-type argument error
    const char* param;
  } cases[] = {
      {"absent key", std::any(), 1, true, "key"},
      {"absent key beats a bad value", std::any(), std::string("x"), true, "key"},
      {"wrong key type", 7, 1, false, "key"},
      {"wrong key type beats absent value", 7, std::any(), false, "key"},
      {"wrong value type", std::string("c"), std::string("x"), false, "value"},
      {"absent value for int", std::string("c"), std::any(), true, "value"},
  };
  for (const auto& c : cases) {
    for (bool add : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (add ? " (add)" : " (set)"));
      auto call = [&] { add ? u.AddAny(c.key, c.value) : u.SetAny(c.key, c.value); };
      if (c.null) {
        EXPECT_TRUE(Raises<ArgumentNullException>(call, "", c.param));
      } else {
        EXPECT_TRUE(Raises<ArgumentException>(call, "Arg_WrongType", c.param));
      }
    }
  }
  // Six rows, each tried with set and add, make twelve refused calls. A count still at 2 shows
  // that key "c", valid in the last two rows, was not stored before its value was rejected.
  EXPECT_EQ(d.Count(), 2);

  u.SetAny(std::string("a"), 10);
  EXPECT_EQ(d["a"], 10);
  u.AddAny(std::string("c"), 3);
  EXPECT_EQ(d["c"], 3);
  EXPECT_TRUE(Raises<ArgumentException>([&] { u.AddAny(std::string("c"), 4); },
                                        "Argument_AddingDuplicate"));
}

// Whether an absent value is an error depends on the value type. An int cannot be null, but a
// shared_ptr can, so both the empty any and nullptr end up stored as a null pointer under a real
// key.
TEST(DictionaryUntyped, AbsentValueIsAcceptedWhereTheTypeAdmitsIt) {
  SerializableDictionary<std::string, std::shared_ptr<int>> d;
  IUntypedDictionary& u = d;
  u.SetAny(std::string("a"), std::any());
  u.AddAny(std::string("b"), nullptr);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d["a"], nullptr);
  EXPECT_TRUE(d.ContainsValue(nullptr));
}

// A key of the wrong type cannot be in the dictionary, so asking for it gives false and removing
// it does nothing. An absent key still raises in both calls.
TEST(DictionaryUntyped, ContainsAndRemove) {
  TestDictionary d = TwoEntries();
  IUntypedDictionary& u = d;
  EXPECT_TRUE(u.ContainsAny(std::string("a")));
  EXPECT_FALSE(u.ContainsAny(1));
  u.RemoveAny(1);
  EXPECT_EQ(d.Count(), 2);
  u.RemoveAny(std::string("a"));
  EXPECT_FALSE(d.ContainsKey("a"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { u.ContainsAny(std::any()); }, "", "key"));
  EXPECT_TRUE(Raises<ArgumentNullException>([&] { u.RemoveAny(std::any()); }, "", "key"));
  EXPECT_FALSE(u.IsFixedSize());
  EXPECT_FALSE(u.IsReadOnly());
  EXPECT_FALSE(u.IsSynchronized());
  EXPECT_EQ(u.Count(), 1);
}

// The enumerator has a current item only between a successful MoveNext and the one that returns
// false. Reading it before or after that range raises the same error.
TEST(DictionaryUntyped, EntryEnumeration) {
  TestDictionary d = TwoEntries();
  auto e = static_cast<IUntypedDictionary&>(d).EnumerateAny();
  const char* cant = "InvalidOperation_EnumOpCantHappen";
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { e->Current(); }, cant));
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { e->Key(); }, cant));
  ASSERT_TRUE(e->MoveNext());
  // Two casts are needed: Current wraps a DictionaryEntry in an any, and that entry's Key is an
  // any of its own.
  const auto entry = std::any_cast<DictionaryEntry>(e->Current());
  EXPECT_EQ(std::any_cast<std::string>(entry.Key), "a");
  EXPECT_EQ(std::any_cast<int>(e->Value()), 1);
  EXPECT_EQ(std::any_cast<std::string>(e->Entry().Key), "a");
  ASSERT_TRUE(e->MoveNext());
  ASSERT_FALSE(e->MoveNext());
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { e->Current(); }, cant));
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { e->Value(); }, cant));
  // Reset puts even an exhausted enumerator back before the first entry, so MoveNext succeeds
  // again.
  e->Reset();
  EXPECT_TRUE(e->MoveNext());

  // The typed enumerator's untyped item is a pair.
  auto typed = d.GetEnumerator();
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { typed.CurrentAny(); }, cant));
  typed.MoveNext();
  EXPECT_EQ(std::any_cast<Pair>(typed.CurrentAny()), (Pair{"a", 1}));

  auto keys = d.Keys().GetEnumerator();
  EXPECT_TRUE(Raises<InvalidOperationException>([&] { keys.CurrentAny(); }, cant));
  keys.MoveNext();
  EXPECT_EQ(std::any_cast<std::string>(keys.CurrentAny()), "a");
}

// One row of the copy table. The target is a factory, not an array, so that every row starts with
// untouched cells and the table can stay const.
struct CopyCase {
  const char* name;
  std::function<std::unique_ptr<DynamicArray>()> target;
  int index;
  std::function<::testing::AssertionResult(std::function<void()>)> expect;
};

// Hides the exception type E behind a common function type, which lets rows expecting different
// exceptions share one vector. The lambda copies the two pointers, not the text, so callers must
// pass strings that outlive it, such as literals.
template <class E>
std::function<::testing::AssertionResult(std::function<void()>)> Expect(const char* key,
                                                                        const char* param = "") {
  return [=](std::function<void()> f) { return Raises<E>(f, key, param); };
}

std::unique_ptr<DynamicArray> Array(std::type_index type, int length) {
  return std::make_unique<DynamicArray>(type, length);
}

// Each case breaks its own condition and every later one, so it passes only if the checks run
// in order: absent, dimensions, first index, index range, room, element type.
TEST(DictionaryUntyped, CopyChecksRunInOrder) {
  // The last rows differ by little. Length 1 with index 2 is out of range; length 3 with index 2
  // is in range but leaves one cell for two entries; length 3 with index 1 has exactly enough
  // room, so just the element type double is left to fail.
  const std::vector<CopyCase> cases = {
      {"absent array", [] { return std::unique_ptr<DynamicArray>(); }, -1,
       Expect<ArgumentNullException>("", "array")},
      {"two dimensions",
       [] {
         // The lengths are 2 by 2 and the first indexes 1 and 0, so this array would also fail the
         // first-index check if the dimensions were not checked earlier.
         return std::make_unique<DynamicArray>(typeid(double), std::vector{2, 2},
                                               std::vector{1, 0});
       },
       -1, Expect<ArgumentException>("Arg_RankMultiDimNotSupported", "array")},
      {"first index 1",
       [] {
         return std::make_unique<DynamicArray>(typeid(double), std::vector{1}, std::vector{1});
       },
       -1, Expect<ArgumentException>("Arg_NonZeroLowerBound", "array")},
      {"negative index", [] { return Array(typeid(double), 1); }, -1,
       Expect<ArgumentOutOfRangeException>("ArgumentOutOfRange_Index", "index")},
      {"index past the end", [] { return Array(typeid(double), 1); }, 2,
       Expect<ArgumentOutOfRangeException>("ArgumentOutOfRange_Index", "index")},
      {"no room", [] { return Array(typeid(double), 3); }, 2,
       Expect<ArgumentException>("Arg_ArrayPlusOffTooSmall")},
      {"wrong element type", [] { return Array(typeid(double), 3); }, 1,
       Expect<ArgumentException>("Argument_InvalidArrayType", "array")},
  };
  TestDictionary d = TwoEntries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto array = c.target();
    EXPECT_TRUE(c.expect([&] { d.CopyTo(array.get(), c.index); }));
    if (array) {
      // Every cell must still be empty, which shows that the checks come before the first write.
      for (int i = 0; i < array->Length(); ++i) EXPECT_FALSE(array->GetValue(i).has_value());
    }
    // The views hold two items each, like the dictionary, and double fits neither string keys nor
    // int values, so each row must end in the same error here.
    EXPECT_TRUE(c.expect([&] { d.Keys().CopyTo(array.get(), c.index); }));
    EXPECT_TRUE(c.expect([&] { d.Values().CopyTo(array.get(), c.index); }));
  }
}

// The element type of the target decides the form in which entries are written. With "b" removed
// from between "a" and "c", the copies must also close the gap and put the two survivors in
// adjacent cells.
TEST(DictionaryUntyped, CopyFormsByElementType) {
  TestDictionary d = TwoEntries();
  d.Add("c", 3);
  d.Remove("b");

  auto pairs = DynamicArray::Of<Pair>(3);
  d.CopyTo(&pairs, 1);
  EXPECT_FALSE(pairs.GetValue(0).has_value());
  EXPECT_EQ(pairs.Get<Pair>(1), (Pair{"a", 1}));
  EXPECT_EQ(pairs.Get<Pair>(2), (Pair{"c", 3}));

  auto entries = DynamicArray::Of<DictionaryEntry>(2);
  d.CopyTo(&entries, 0);
  EXPECT_EQ(std::any_cast<std::string>(entries.Get<DictionaryEntry>(1).Key), "c");

  // An array of any receives typed pairs, not DictionaryEntry objects, so a reader has to ask for
  // Pair.
  auto boxed = DynamicArray::Of<std::any>(2);
  d.CopyTo(&boxed, 0);
  EXPECT_EQ(boxed.Get<Pair>(0), (Pair{"a", 1}));

  auto keys = DynamicArray::Of<std::string>(2);
  d.Keys().CopyTo(&keys, 0);
  EXPECT_EQ(keys.Get<std::string>(1), "c");
  auto values = DynamicArray::Of<std::any>(2);
  d.Values().CopyTo(&values, 0);
  EXPECT_EQ(values.Get<int>(1), 3);
  // Two cells are enough for two keys, so the only thing wrong is that an int cell cannot hold a
  // string.
  auto wrong = DynamicArray::Of<int>(2);
  EXPECT_TRUE(Raises<ArgumentException>([&] { d.Keys().CopyTo(&wrong, 0); },
                                        "Argument_InvalidArrayType", "array"));
}

TEST(DictionaryUntyped, TypedCopyChecks) {
  TestDictionary d = TwoEntries();
  std::vector<Pair> out(3);
  // Caught by hand because the rejected index carried by the exception is checked too, along with
  // its parameter and message key.
  try {
    d.CopyTo(std::span(out), -1);
    ADD_FAILURE() << "no error";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "index");
    EXPECT_EQ(e.ActualValue(), -1);
    EXPECT_EQ(e.MessageKey(), "ArgumentOutOfRange_Index");
  }
  EXPECT_TRUE(Raises<ArgumentOutOfRangeException>([&] { d.CopyTo(std::span(out), 4); },
                                                  "ArgumentOutOfRange_Index", "index"));
  // Index 2 is inside the three cells but leaves room for one of the two entries.
  EXPECT_TRUE(
      Raises<ArgumentException>([&] { d.CopyTo(std::span(out), 2); }, "Arg_ArrayPlusOffTooSmall"));
  EXPECT_EQ(out[2], Pair{}) << "a failed copy writes nothing";
  d.CopyTo(std::span(out), 1);
  EXPECT_EQ(out[1], (Pair{"a", 1}));
  EXPECT_EQ(out[2], (Pair{"b", 2}));

  std::vector<std::string> keys(1);
  EXPECT_TRUE(Raises<ArgumentException>([&] { d.Keys().CopyTo(std::span(keys), 0); },
                                        "Arg_ArrayPlusOffTooSmall"));
  // Copying nothing into an empty array at its end is fine.
  TestDictionary empty;
  std::vector<Pair> none;
  // Index 0 equals the length 0 here, so the upper limit for the index is inclusive; demanding an
  // index below the length would reject this copy.
  EXPECT_NO_THROW(empty.CopyTo(std::span(none), 0));
}

// The text is the message key followed by the parameter, if there is one. Without a message key
// the exception's type name takes its place. Mind the constructors: a lone argument is the message
// key for ArgumentException but the parameter name for ArgumentNullException.
TEST(DictionaryUntyped, ErrorTextsCarryKeyAndParameter) {
  EXPECT_STREQ(ArgumentException("Argument_AddingDuplicate").what(), "Argument_AddingDuplicate");
  EXPECT_STREQ(ArgumentException("Arg_WrongType", "key").what(), "Arg_WrongType (parameter 'key')");
  EXPECT_STREQ(ArgumentNullException("key").what(), "ArgumentNullException (parameter 'key')");
  EXPECT_STREQ(ArgumentOutOfRangeException("index", -1, "ArgumentOutOfRange_Index").what(),
               "ArgumentOutOfRange_Index (parameter 'index', actual value -1)");
  EXPECT_STREQ(KeyNotFoundException().what(), "KeyNotFoundException");
}

}  // namespace
}  // namespace corvane
