// key_traits.cpp: the byte hash behind the collections' string keys.
#include "framework/collections/key_traits.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace corvane {

std::int32_t HashBytes(const void* data, std::size_t size) noexcept {
  const XXH64_hash_t h = XXH3_64bits(data, size);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(h ^ (h >> 32)));
}

}  // namespace corvane
