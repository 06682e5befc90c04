// stored_form_check.h: consistency checks of restored collection data. Stored data comes from
// outside, so before a restored container is used its indices must stay inside the arrays and
// its chains must end; the normal operations then need no checks of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace corvane::detail {

struct StoredSlots {
  std::span<const std::int32_t> buckets;
  std::span<const std::int32_t> hashes;
  std::span<const std::int32_t> next;
  std::size_t keys = 0;    // length of entriesKey
  std::size_t values = 0;  // length of entriesValue
};

// Empty when the dictionary's slots are sound; otherwise what is inconsistent.
std::string CheckDictionarySlots(const StoredSlots& slots, std::int32_t count,
                                 std::int32_t freeCount, std::int32_t freeList);
// Empty when the lookup's slots are sound; otherwise what is inconsistent.
std::string CheckLookupSlots(const StoredSlots& slots, std::int32_t count);

}  // namespace corvane::detail
