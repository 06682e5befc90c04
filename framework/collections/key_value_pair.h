// key_value_pair.h: the pair a dictionary enumerates and its dynamically typed counterpart.
#pragma once

#include <any>

namespace corvane {

// One entry: a key and its value.
template <class TKey, class TValue>
struct KeyValuePair {
  TKey Key{};
  TValue Value{};
  bool operator==(const KeyValuePair&) const = default;
};

// A key and a value held as dynamically typed values (std::any).
struct DictionaryEntry {
  std::any Key;
  std::any Value;
};

}  // namespace corvane
