// serializable_tuple.h: storable records of two, three or four items with value equality, a
// fixed hash formula and a fixed text form. Abstract: each use declares a concrete type.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/compat.h"
#include "engine/json.h"
#include "framework/collections/collection_errors.h"
#include "framework/collections/key_traits.h"

namespace corvane {

namespace detail {

// An item's hash by its type's default hash; an absent item counts as 0.
template <class T>
std::uint32_t ItemHash(const T& item) {
  // Tested first, so the default comparer is never handed an absent item.
  if (IsAbsent(item)) return 0;
  // The unsigned type matters to the tuple hashes below: multiplying by 33 then wraps, where a
  // signed overflow would be undefined.
  return static_cast<std::uint32_t>(DefaultEqualityComparer<T>::Instance().GetHashCode(item));
}

// An item's own text form.
template <class T>
std::string ItemText(const T& item) {
  // Branch order decides the form. Anything convertible to a string view is copied as it stands,
  // and bool and char come before the arithmetic test because both would pass it.
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(item));
  } else if constexpr (std::is_same_v<T, bool>) {
    return item ? "true" : "false";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, item);
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buffer[64];
    const auto result = engine::ToChars(buffer, buffer + sizeof buffer, item);
    // The text ends at result.ptr, so no terminator is needed in the buffer.
    return std::string(buffer, result.ptr);
  } else if constexpr (requires { item.ToString(); }) {
    // A nested tuple lands here and keeps its own parentheses, as in "(1, (2, 3))".
    return item.ToString();
  } else if constexpr (requires {
                         item.has_value();
                         *item;
                       }) {
    // A filled optional takes the form of its content, through the same branches. An empty one
    // gives no text, so a pair of an empty optional and 5 reads "(, 5)".
    return item.has_value() ? ItemText(*item) : std::string();
  } else {
    // Last resort: a type without a stream operator fails to compile here, but only once its text
    // form is used.
    std::ostringstream out;
    out << item;
    return out.str();
  }
}

}  // namespace detail

// Declared without a body, so any item count other than the two, three and four specialized below
// does not compile.
template <class... T>
class SerializableTuple;

// A storable record of two items.
template <class T1, class T2>
class SerializableTuple<T1, T2> {
 public:
  // The braces value-initialize the item, so a default-built tuple of numbers holds zeros, not
  // indeterminate values.
  T1 item1{};
  T2 item2{};

  SerializableTuple() = default;
  SerializableTuple(T1 first, T2 second) : item1(std::move(first)), item2(std::move(second)) {}
  // Pure only to make the class abstract; a derived type's implicit destructor overrides it, so an
  // empty derived class is already concrete.
  virtual ~SerializableTuple() = 0;

  // The reference is to the live public field, so it shows later assignments and must not outlive
  // the tuple.
  const T1& Item1() const noexcept { return item1; }
  const T2& Item2() const noexcept { return item2; }

  bool Equals(const SerializableTuple& other) const {
    // Items are compared with their own ==, while GetHashCode uses the default comparer; the two
    // must agree for equal tuples to hash alike. The concrete derived type plays no part.
    return item1 == other.item1 && item2 == other.item2;
  }
  bool operator==(const SerializableTuple& other) const { return Equals(other); }
  // (h1 * 33) ^ h2, wrapping.
  std::int32_t GetHashCode() const {
    // The product is taken before the XOR, so order counts: item hashes 3 and 5 give 99 ^ 5 = 102,
    // but 5 and 3 give 165 ^ 3 = 166.
    return static_cast<std::int32_t>(detail::ItemHash(item1) * 33u ^ detail::ItemHash(item2));
  }
  std::string ToString() const {
    // Item texts are neither quoted nor escaped, so ("a, b", "c") and ("a", "b, c") both read "(a,
    // b, c)". The text cannot serve as a unique key.
    return detail::JoinText({"(", detail::ItemText(item1), ", ", detail::ItemText(item2), ")"});
  }

  ENGINE_SERIALIZABLE(SerializableTuple, item1, item2)
};

// A pure destructor still needs a body, because each derived destructor calls it; without this
// definition linking would fail.
template <class T1, class T2>
SerializableTuple<T1, T2>::~SerializableTuple() = default;

// A storable record of three items.
template <class T1, class T2, class T3>
class SerializableTuple<T1, T2, T3> {
 public:
  T1 item1{};
  T2 item2{};
  T3 item3{};

  SerializableTuple() = default;
  SerializableTuple(T1 first, T2 second, T3 third)
      : item1(std::move(first)), item2(std::move(second)), item3(std::move(third)) {}
  virtual ~SerializableTuple() = 0;

  const T1& Item1() const noexcept { return item1; }
  const T2& Item2() const noexcept { return item2; }
  const T3& Item3() const noexcept { return item3; }

  bool Equals(const SerializableTuple& other) const {
    return item1 == other.item1 && item2 == other.item2 && item3 == other.item3;
  }
  bool operator==(const SerializableTuple& other) const { return Equals(other); }
  // (((h1 * 33) ^ h2) * 33) ^ h3, wrapping.
  std::int32_t GetHashCode() const {
    // Item hashes 1, 2 and 3 give h12 = 33 ^ 2 = 35, then 35 * 33 ^ 3 = 1155 ^ 3 = 1152.
    const std::uint32_t h12 = detail::ItemHash(item1) * 33u ^ detail::ItemHash(item2);
    return static_cast<std::int32_t>(h12 * 33u ^ detail::ItemHash(item3));
  }
  std::string ToString() const {
    return detail::JoinText({"(", detail::ItemText(item1), ", ", detail::ItemText(item2), ", ",
                             detail::ItemText(item3), ")"});
  }

  ENGINE_SERIALIZABLE(SerializableTuple, item1, item2, item3)
};

template <class T1, class T2, class T3>
SerializableTuple<T1, T2, T3>::~SerializableTuple() = default;

// A storable record of four items.
template <class T1, class T2, class T3, class T4>
class SerializableTuple<T1, T2, T3, T4> {
 public:
  T1 item1{};
  T2 item2{};
  T3 item3{};
  T4 item4{};

  SerializableTuple() = default;
  SerializableTuple(T1 first, T2 second, T3 third, T4 fourth)
      : item1(std::move(first)),
        item2(std::move(second)),
        item3(std::move(third)),
        item4(std::move(fourth)) {}
  virtual ~SerializableTuple() = 0;

  const T1& Item1() const noexcept { return item1; }
  const T2& Item2() const noexcept { return item2; }
  const T3& Item3() const noexcept { return item3; }
  const T4& Item4() const noexcept { return item4; }

  // An item added to the class has to be added here and to GetHashCode, ToString and the field
  // list at the end as well.
  bool Equals(const SerializableTuple& other) const {
    return item1 == other.item1 && item2 == other.item2 && item3 == other.item3 &&
           item4 == other.item4;
  }
  bool operator==(const SerializableTuple& other) const { return Equals(other); }
  // (((h1 * 33) ^ h2) * 33) ^ (h3 * 33) ^ h4, wrapping: h3 is multiplied on its own.
  std::int32_t GetHashCode() const {
    const std::uint32_t h12 = detail::ItemHash(item1) * 33u ^ detail::ItemHash(item2);
    // Item hashes 1, 2, 3 and 4 give h12 = 35, then 1155 ^ 99 ^ 4 = 1252. Extending the three-item
    // chain by one more step would give 1152 * 33 ^ 4 = 38020 instead, so the formulas are not
    // interchangeable.
    return static_cast<std::int32_t>(h12 * 33u ^ detail::ItemHash(item3) * 33u ^
                                     detail::ItemHash(item4));
  }
  std::string ToString() const {
    return detail::JoinText({"(", detail::ItemText(item1), ", ", detail::ItemText(item2), ", ",
                             detail::ItemText(item3), ", ", detail::ItemText(item4), ")"});
  }

  ENGINE_SERIALIZABLE(SerializableTuple, item1, item2, item3, item4)
};

template <class T1, class T2, class T3, class T4>
SerializableTuple<T1, T2, T3, T4>::~SerializableTuple() = default;

}  // namespace corvane
