// stored_form_check.cpp: walks every chain of restored data once, marking slots, so loops,
// shared tails and stray indices are found in linear time.
#include "framework/collections/stored_form_check.h"

#include <limits>
#include <vector>

namespace corvane::detail {

namespace {

// Checks restored chains slot by slot and answers with a text: empty means sound, otherwise the
// first inconsistency met. Both entry points compare the array lengths first and the counts next,
// because the walks afterwards index the arrays by slot. Each walk range-checks an index before
// using it and marks the slot in a byte array. A final tally then finds slots in use that no walk
// reached.
std::string N(std::int64_t v) {
  return std::to_string(v);
}

std::string CheckLengths(const StoredSlots& s) {
  const std::size_t capacity = s.buckets.size();
  if (capacity > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return "buckets has more cells than a 32-bit index reaches";
  }
  auto mismatch = [&](const char* name, std::size_t length) {
    return std::string(name) + " has " + N(static_cast<std::int64_t>(length)) +
           " cells but buckets has " + N(static_cast<std::int64_t>(capacity));
  };
  // With all lengths equal to the capacity, one range check on a slot covers its hash, link, key
  // and value alike.
  if (s.hashes.size() != capacity) return mismatch("entriesHashCode", s.hashes.size());
  if (s.next.size() != capacity) return mismatch("entriesNext", s.next.size());
  if (s.keys != capacity) return mismatch("entriesKey", s.keys);
  if (s.values != capacity) return mismatch("entriesValue", s.values);
  return {};
}

// Names the cell that held a bad index. A negative from means the walk was still at the bucket
// head, otherwise the index came from the link of slot from.
std::string Where(std::int64_t bucket, std::int64_t from) {
  return from < 0 ? "buckets[" + N(bucket) + "]" : "entriesNext[" + N(from) + "]";
}

}  // namespace

// Walks the free list first and the bucket chains second over the same marks, so a free slot that
// also sits on a chain is caught in the second walk. With count 5 and freeCount 2, the list must
// visit exactly 2 slots and the chains the other 3.
std::string CheckDictionarySlots(const StoredSlots& s, std::int32_t count, std::int32_t freeCount,
                                 std::int32_t freeList) {
  if (std::string e = CheckLengths(s); !e.empty()) return e;
  const auto capacity = static_cast<std::int64_t>(s.buckets.size());
  if (count < 0 || count > capacity) {
    return "count " + N(count) + " is outside 0.." + N(capacity);
  }
  if (freeCount < 0 || freeCount > count) {
    return "freeCount " + N(freeCount) + " is outside 0.." + N(count);
  }
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(count), 0);

  std::int64_t freeSlots = 0;
  // Here -2 marks the first step, whose index came from freeList itself, and -1 ends the list. The
  // loop reads next[i] only after i has passed the range check.
  for (std::int64_t i = freeList, from = -2; i != -1; from = i, i = s.next[i]) {
    const std::string at = from == -2 ? std::string("freeList") : Where(0, from);
    if (i < 0 || i >= count) return at + " = " + N(i) + " is outside the slots in use";
    if (seen[i]) return "the free list loops at slot " + N(i);
    if (s.hashes[i] != -1) return "free slot " + N(i) + " has a hash code";
    seen[i] = 1;
    ++freeSlots;
  }
  if (freeSlots != freeCount) {
    return "the free list holds " + N(freeSlots) + " slots but freeCount is " + N(freeCount);
  }

  std::int64_t live = 0;
  for (std::int64_t b = 0; b < capacity; ++b) {
    for (std::int64_t i = s.buckets[b], from = -1; i != -1; from = i, i = s.next[i]) {
      if (i < 0 || i >= count)
        return Where(b, from) + " = " + N(i) + " is outside the slots in use";
      if (seen[i]) return "slot " + N(i) + " is reached twice (a loop or a free slot on a chain)";
      // This must come before the remainder, which in C++ takes the sign of the hash: with
      // capacity 7, a hash of -7 gives 0 and would pass for bucket 0.
      if (s.hashes[i] < 0) return "slot " + N(i) + " on a chain has hash code " + N(s.hashes[i]);
      if (s.hashes[i] % capacity != b) {
        return "slot " + N(i) + " is on the chain of bucket " + N(b) + " but hashes to bucket " +
               N(s.hashes[i] % capacity);
      }
      seen[i] = 1;
      ++live;
    }
  }
  // Marked slots are counted once and free ones are excluded, so live can only fall short. With
  // count 5, freeCount 2 and live 2, one slot is reported.
  if (live != count - freeCount) {
    return N(count - freeCount - live) + " live slots are on no chain";
  }
  return {};
}

// A lookup has no free list, so every slot below count must be on a chain.
std::string CheckLookupSlots(const StoredSlots& s, std::int32_t count) {
  if (std::string e = CheckLengths(s); !e.empty()) return e;
  const auto capacity = static_cast<std::int64_t>(s.buckets.size());
  if (count < 0 || count > capacity) {
    return "count " + N(count) + " is outside 0.." + N(capacity);
  }
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(count), 0);
  std::int64_t reached = 0;
  for (std::int64_t b = 0; b < capacity; ++b) {
    // Chains run newest first, so every step must go to a lower slot; that also ends them.
    for (std::int64_t i = s.buckets[b], from = -1; i != -1; from = i, i = s.next[i]) {
      if (i < 0 || i >= count)
        return Where(b, from) + " = " + N(i) + " is outside the slots in use";
      // The head has no predecessor and is exempt. Links 4, 2, 0 pass, while a link from 2 to 2 or
      // to 3 is refused.
      if (from >= 0 && i >= from) {
        return Where(b, from) + " = " + N(i) + " does not lead to an older slot";
      }
      if (seen[i]) return "slot " + N(i) + " is on two chains";
      if (s.hashes[i] < 0) return "slot " + N(i) + " has hash code " + N(s.hashes[i]);
      if (s.hashes[i] % capacity != b) {
        return "slot " + N(i) + " is on the chain of bucket " + N(b) + " but hashes to bucket " +
               N(s.hashes[i] % capacity);
      }
      seen[i] = 1;
      ++reached;
    }
  }
  if (reached != count) return N(count - reached) + " slots in use are on no chain";
  return {};
}

}  // namespace corvane::detail
