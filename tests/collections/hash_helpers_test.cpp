// hash_helpers_test.cpp: the prime table follows its rule, and sizing and growth give the
// documented capacities.
#include "framework/collections/hash_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "framework/collections/slot_array.h"
#include "framework/collections/test_dictionary.h"
#include "tests/collections/collection_test_support.h"

namespace corvane {
namespace {

bool IsPrime(std::int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::int64_t d = 3; d * d <= n; d += 2) {
    if (n % d == 0) return false;
  }
  return true;
}

TEST(HashHelpers, TableFollowsItsRule) {
  const auto& p = HashHelpers::primes;
  ASSERT_EQ(p.size(), 104u);
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 7);
  EXPECT_EQ(p[102], 2050765853);
  EXPECT_EQ(p[103], HashHelpers::MaxPrimeArrayLength);
  EXPECT_EQ(HashHelpers::MaxPrimeArrayLength, 2146435069);
  for (std::size_t i = 2; i < 103; ++i) {
    std::int64_t expected = (std::int64_t{p[i - 1]} * 6 + 4) / 5;  // 1.2 x previous, rounded up
    while (!IsPrime(expected) || (expected - 1) % HashHelpers::HashPrime == 0) ++expected;
    ASSERT_EQ(p[i], expected) << "entry " << i;
  }
}

TEST(HashHelpers, TableHoldsTheKnownRows) {
  const auto& p = HashHelpers::primes;
  const std::int32_t start[] = {3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197};
  EXPECT_TRUE(std::equal(std::begin(start), std::end(start), p.begin()));
  const auto middle = std::find(p.begin(), p.end(), 8639249);
  ASSERT_NE(middle, p.end());
  EXPECT_EQ(*(middle + 1), 10367101);
  EXPECT_EQ(p[101], 1708971541);
}

TEST(HashHelpers, GetPrime) {
  struct Case {
    std::int32_t min, prime;
  } cases[] = {{0, 3},
               {3, 3},
               {4, 7},
               {10, 11},
               {100, 107},
               {1000, 1103},
               {2050765854, 2146435069},
               {2146435069, 2146435069},
               {2146435070, 2146435070}};
  for (const auto& c : cases) EXPECT_EQ(HashHelpers::GetPrime(c.min), c.prime) << c.min;
  EXPECT_TRUE(testing::Raises<ArgumentException>([] { HashHelpers::GetPrime(-1); },
                                                 "Arg_HTCapacityOverflow"));
}

TEST(HashHelpers, ExpandPrime) {
  EXPECT_EQ(HashHelpers::ExpandPrime(3), 7);
  EXPECT_EQ(HashHelpers::ExpandPrime(5), 11);
  EXPECT_EQ(HashHelpers::ExpandPrime(0), 3);
  // Doubling past the maximum is capped at it.
  EXPECT_EQ(HashHelpers::ExpandPrime(1073741824), HashHelpers::MaxPrimeArrayLength);
  EXPECT_EQ(HashHelpers::ExpandPrime(2146435068), HashHelpers::MaxPrimeArrayLength);
  // At the maximum itself doubling wraps negative, which sizing rejects.
  EXPECT_TRUE(testing::Raises<ArgumentException>(
      [] { HashHelpers::ExpandPrime(HashHelpers::MaxPrimeArrayLength); },
      "Arg_HTCapacityOverflow"));
}

TEST(HashHelpers, FastRemainderIsExact) {
  std::vector<std::size_t> sizes;
  for (std::size_t n = 1; n <= 64; ++n) sizes.push_back(n);
  sizes.insert(sizes.end(), HashHelpers::primes.begin(), HashHelpers::primes.end());
  std::mt19937 rng(7);
  for (std::size_t n : sizes) {
    const auto d = static_cast<std::uint32_t>(n);
    const std::uint64_t m = detail::FastRemainder::MultiplierFor(d);
    std::vector<std::uint32_t> values = {0,     1,          2,          d - 1,     d,
                                         d + 1, 0x7FFFFFFE, 0x7FFFFFFF, 0xFFFFFFFF};
    for (int i = 0; i < 200; ++i) values.push_back(static_cast<std::uint32_t>(rng()));
    for (std::uint32_t v : values) {
      ASSERT_EQ(detail::FastRemainder::Of(v, m, d), v % d) << v << " mod " << d;
    }
  }
  EXPECT_EQ(BucketArray(7, -1).BucketOf(0x7FFFFFFF), 0x7FFFFFFFu % 7);
}

// The in-memory heads keep the second entry, the tags and the sieve in the top bits only while
// every slot number fits below them; past that they are off and slot numbers use all 31 bits.
// Either way the stored heads come back exactly, and a key is never sieved out of its own chain,
// wherever it sits in it.
TEST(HashHelpers, SievedHeadsKeepTheirSlotsOnBothSidesOfTheSieveLimit) {
  for (std::size_t n : {std::size_t{(1u << 23) - 1}, std::size_t{(1u << 23) + 9}}) {
    SCOPED_TRACE(n);
    SievedHeads heads(n);
    const auto top = static_cast<std::int32_t>(n - 1);
    const std::int32_t hashes[] = {0, 1, 0x7FFFFFFF, 123456789, 42, 77};
    EXPECT_EQ(heads.Head(0), -1);
    // Bucket 0's chain becomes 9, 7, 5, top: the last two are left to the sieve.
    heads.Push(0, top, hashes[0]);
    heads.Push(0, 5, hashes[1]);
    heads.Push(0, 7, hashes[3]);
    heads.Push(0, 9, hashes[4]);
    heads.Push(1, top, hashes[2]);
    EXPECT_EQ(heads.Head(0), 9);
    EXPECT_EQ(heads.Head(1), top);
    if (heads.Tagged()) {
      EXPECT_EQ(SievedHeads::SecondOf(heads.Cell(0)), 7);
      EXPECT_EQ(SievedHeads::SecondOf(heads.Cell(1)), -1);
    }
    for (std::int32_t h : {hashes[0], hashes[1], hashes[3], hashes[4]}) {
      EXPECT_TRUE(heads.Admits(0, h)) << h;
    }
    EXPECT_TRUE(heads.Admits(1, hashes[2]));
    // Rebuilt from its chain, the cell says the same.
    const std::uint64_t pushed = heads.Cell(0);
    heads.Set(0, 9, hashes[4], 7, hashes[3],
              SievedHeads::ProbeOf(hashes[1]).bit | SievedHeads::ProbeOf(hashes[0]).bit);
    EXPECT_EQ(heads.Cell(0), pushed);
    heads.Set(0, -1, 0, -1, 0, 0);
    EXPECT_EQ(heads.Head(0), -1);
    const SlotArray<std::int32_t> stored = heads.Slots();
    EXPECT_EQ(stored[0], -1);
    EXPECT_EQ(stored[1], top);
    EXPECT_EQ(stored[2], -1);
  }
}

TEST(HashHelpers, DictionaryGrowsThroughTheDocumentedCapacities) {
  TestDictionary d;
  std::vector<int> seen = {d.Capacity()};
  for (int i = 0; seen.back() < 36353; ++i) {
    d.Add(testing::Numbered("key", i), i);
    if (d.Capacity() != seen.back()) seen.push_back(d.Capacity());
  }
  EXPECT_EQ(seen,
            (std::vector<int>{3, 7, 17, 37, 89, 197, 431, 919, 1931, 4049, 8419, 17519, 36353}));
}

}  // namespace
}  // namespace corvane
