// check.h: a failed expectation of the playthrough, thrown with its reason.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace e2e {

// Turns a failed condition into an exception: Expect and ExpectEq throw CheckFailure with the
// reason, which ends a check at its first failure, and ToText renders both compared values for the
// message.
struct CheckFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline void Expect(bool ok, const std::string& what) {
  if (!ok) throw CheckFailure(what);
}

template <typename T>
std::string ToText(const T& v) {
  // Tested first because a json value can also convert to std::string, which throws for a number
  // or an object.
  if constexpr (std::is_same_v<T, nlohmann::json>)
    return v.dump();
  else if constexpr (std::is_convertible_v<T, std::string>)
    return std::string(v);
  else if constexpr (std::is_arithmetic_v<T>)
    return std::to_string(v);
  else
    return nlohmann::json(v).dump();
}

template <typename A, typename B>
void ExpectEq(const A& actual, const B& expected, const std::string& what) {
  if (!(actual == expected))
    throw CheckFailure(what + ": got " + ToText(actual) + ", want " + ToText(expected));
}

}  // namespace e2e
