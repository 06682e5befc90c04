// hash_helpers.cpp: prime sizing of the serializable collections.
#include "framework/collections/hash_helpers.h"

#include <algorithm>

#include "framework/collections/collection_errors.h"
#include "framework/collections/sr.h"

namespace corvane {

std::int32_t HashHelpers::GetPrime(std::int32_t min) {
  if (min < 0) throw ArgumentException(SR::Arg_HTCapacityOverflow);
  auto it = std::lower_bound(primes.begin(), primes.end(), min);
  return it == primes.end() ? min : *it;
}

std::int32_t HashHelpers::ExpandPrime(std::int32_t oldSize) {
  // Doubling wraps like 32-bit arithmetic; a wrapped (negative) size is rejected by GetPrime.
  const auto doubled = static_cast<std::uint32_t>(oldSize) * 2u;
  if (oldSize <= MaxPrimeArrayLength - 1 &&
      doubled > static_cast<std::uint32_t>(MaxPrimeArrayLength)) {
    return MaxPrimeArrayLength;
  }
  return GetPrime(static_cast<std::int32_t>(doubled));
}

}  // namespace corvane
