// key_traits.h: hash codes that are equal in every run and on every platform (stored data keeps
// them), key equality through a replaceable comparer, and which types admit an absent value.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/compat.h"

// Inlined where keys are hashed: a call would also make the caller reload every field of its
// map after it.
#ifndef XXH_INLINE_ALL
#define XXH_INLINE_ALL
#endif
#include <xxhash.h>

namespace corvane {

// XXH3 (64-bit, seed 0) of the bytes, folded to 32 bits. XXH3's output is fixed by its format
// and independent of the machine's byte order.
inline std::int32_t HashBytes(const void* data, std::size_t size) noexcept {
  const XXH64_hash_t h = XXH3_64bits(data, size);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(h ^ (h >> 32)));
}

// StableHash<T>{}(value): a hash code that never depends on the run, the address or the
// platform. std::hash gives no such promise, so there is deliberately no fallback to it:
// a key type without a specialization does not compile.
template <class T>
struct StableHash;

// Integers of up to 32 bits hash to themselves.
template <class T>
requires std::is_integral_v<T> &&(sizeof(T) <= 4) struct StableHash<T> {
  std::int32_t operator()(T value) const noexcept { return static_cast<std::int32_t>(value); }
};

// 64-bit integers fold their halves.
template <class T>
requires std::is_integral_v<T> &&(sizeof(T) == 8) struct StableHash<T> {
  std::int32_t operator()(T value) const noexcept {
    const auto bits = static_cast<std::uint64_t>(value);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
  }
};

// Enumerations hash as their underlying integer.
template <class T>
requires std::is_enum_v<T>
struct StableHash<T> {
  std::int32_t operator()(T value) const noexcept {
    using U = std::underlying_type_t<T>;
    return StableHash<U>{}(static_cast<U>(value));
  }
};

// Floating-point values hash by their bits; equal values alike.
template <class T>
requires std::is_floating_point_v<T> &&(sizeof(T) == 4 || sizeof(T) == 8) struct StableHash<T> {
  std::int32_t operator()(T value) const noexcept {
    // Equal values hash alike: both zeros and every NaN collapse to one code.
    if (value == T{}) return 0;
    if (value != value) return 0x7FF80000;
    if constexpr (sizeof(T) == 4) {
      return static_cast<std::int32_t>(engine::BitCast<std::uint32_t>(value));
    } else {
      return StableHash<std::uint64_t>{}(engine::BitCast<std::uint64_t>(value));
    }
  }
};

template <>
struct StableHash<std::string_view> {
  std::int32_t operator()(std::string_view text) const noexcept {
    return HashBytes(text.data(), text.size());
  }
};

template <>
struct StableHash<std::string> {
  std::int32_t operator()(const std::string& text) const noexcept {
    return HashBytes(text.data(), text.size());
  }
};

template <class T>
struct StableHash<std::optional<T>> {
  std::int32_t operator()(const std::optional<T>& value) const noexcept {
    return value ? StableHash<T>{}(*value) : 0;
  }
};

// Absence<T>: whether T has an "absent" value (a null pointer, an empty optional) and which.
template <class T>
struct Absence {
  static constexpr bool kAdmits = false;
  static constexpr bool IsAbsent(const T&) noexcept { return false; }
};

// Pointer keys may be absent (null).
template <class T>
struct Absence<T*> {
  static constexpr bool kAdmits = true;
  static constexpr bool IsAbsent(const T* p) noexcept { return p == nullptr; }
};

template <class T>
struct Absence<std::shared_ptr<T>> {
  static constexpr bool kAdmits = true;
  static bool IsAbsent(const std::shared_ptr<T>& p) noexcept { return p == nullptr; }
};

template <class T>
struct Absence<std::optional<T>> {
  static constexpr bool kAdmits = true;
  static constexpr bool IsAbsent(const std::optional<T>& v) noexcept { return !v.has_value(); }
};

template <>
struct Absence<std::nullptr_t> {
  static constexpr bool kAdmits = true;
  static constexpr bool IsAbsent(std::nullptr_t) noexcept { return true; }
};

template <class T>
inline constexpr bool kAdmitsAbsence = Absence<T>::kAdmits;

template <class T>
constexpr bool IsAbsent(const T& value) noexcept {
  return Absence<T>::IsAbsent(value);
}

// Key equality and hash, replaceable per container.
template <class T>
class IEqualityComparer {
 public:
  virtual ~IEqualityComparer() = default;
  virtual bool Equals(const T& x, const T& y) const = 0;
  virtual std::int32_t GetHashCode(const T& value) const = 0;
};

// operator== and StableHash. Final, so containers that recognise it call it without dispatch.
template <class T>
class DefaultEqualityComparer final : public IEqualityComparer<T> {
 public:
  constexpr DefaultEqualityComparer() = default;
  static const DefaultEqualityComparer& Instance() noexcept;
  bool Equals(const T& x, const T& y) const override { return x == y; }
  std::int32_t GetHashCode(const T& value) const override { return StableHash<T>{}(value); }
};

namespace detail {
// Initialised at compile time, so taking its address needs no guard.
template <class T>
constinit inline const DefaultEqualityComparer<T> kDefaultComparer{};
}  // namespace detail

template <class T>
const DefaultEqualityComparer<T>& DefaultEqualityComparer<T>::Instance() noexcept {
  return detail::kDefaultComparer<T>;
}

// The default comparer of a key type.
template <class T>
struct EqualityComparer {
  static const IEqualityComparer<T>& Default() { return DefaultEqualityComparer<T>::Instance(); }
};

namespace detail {

// How a key or value reaches the path for a comparer other than the default: small trivially
// copyable values by value, so that the hot path never has to keep them in memory for it (a
// spill per operation costs more than the lookup's own work on large maps).
template <class T>
using ColdArg = std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 16, T, const T&>;

// True when cmp is the default comparer, whose calls then need no virtual dispatch.
template <class T>
bool IsDefaultComparer(const IEqualityComparer<T>& cmp) noexcept {
  return &cmp == &DefaultEqualityComparer<T>::Instance();
}

// Calls f with cmp, as the final default comparer when it is that one, so the common case
// hashes and compares without virtual dispatch.
template <class T, class F>
decltype(auto) WithComparer(const IEqualityComparer<T>& cmp, F&& f) {
  if (&cmp == &DefaultEqualityComparer<T>::Instance()) {
    return f(static_cast<const DefaultEqualityComparer<T>&>(cmp));
  }
  return f(cmp);
}

// Whether a slot holds the key: stored hash first, then the comparer. For integers and enums
// under the default comparer the hash is a function of the key itself, so comparing keys alone
// decides the same and spares reading the hash array.
template <class Cmp, class T>
bool SlotMatches(const Cmp& cmp, const std::int32_t& storedHash, const T& storedKey,
                 std::int32_t hash, const T& key) {
  if constexpr (std::is_same_v<Cmp, DefaultEqualityComparer<T>> &&
                (std::is_integral_v<T> || std::is_enum_v<T>)) {
    return storedKey == key;
  } else {
    return storedHash == hash && cmp.Equals(storedKey, key);
  }
}

// std::string's == without a library call for the short keys maps mostly hold: two pairs of
// overlapping loads, each inside both strings.
inline bool TextEquals(const std::string& a, const std::string& b) noexcept {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  const auto load = [](const char* p, auto word) {
    std::memcpy(&word, p, sizeof word);
    return word;
  };
  if (n >= 8) {
    if (n > 16) return std::memcmp(x, y, n) == 0;
    const std::uint64_t w = 0;
    return ((load(x, w) ^ load(y, w)) | (load(x + n - 8, w) ^ load(y + n - 8, w))) == 0;
  }
  if (n >= 4) {
    const std::uint32_t w = 0;
    return ((load(x, w) ^ load(y, w)) | (load(x + n - 4, w) ^ load(y + n - 4, w))) == 0;
  }
  return n == 0 || (x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1]);
}

// Keys whose default equality is cheap enough to test without the stored hash first: a slot's
// key sits beside its value, while its hash is in another array.
template <class T>
inline constexpr bool kKeyBeforeHash = std::is_same_v<T, std::string>;

// The default comparer's equality, with strings compared inline.
template <class T>
bool DefaultEquals(const T& x, const T& y) {
  if constexpr (std::is_same_v<T, std::string>) {
    return TextEquals(x, y);
  } else {
    return x == y;
  }
}

// Stored hashes have the sign bit cleared.
template <class Cmp, class T>
std::int32_t PositiveHash(const Cmp& cmp, const T& key) {
  return cmp.GetHashCode(key) & 0x7FFFFFFF;
}

// Version stamps wrap like 32-bit counters instead of overflowing.
inline void Bump(std::int32_t& version) noexcept {
  version = static_cast<std::int32_t>(static_cast<std::uint32_t>(version) + 1u);
}

}  // namespace detail

}  // namespace corvane
