// pref_values.h: the typed value records of the key-value store, one per value kind.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/math.h"

namespace corvane {

// A stored text value.
struct UString {
  std::string Key;
  std::string Value;
  UString() = default;
  UString(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
  friend bool operator==(const UString&, const UString&) = default;
};

// A stored float value.
struct UFloat {
  std::string Key;
  float Value = 0;
  UFloat() = default;
  UFloat(std::string key, float value) : Key(std::move(key)), Value(value) {}
  // A record holding NaN is unequal even to itself, while 0.0 and -0.0 compare equal.
  friend bool operator==(const UFloat&, const UFloat&) = default;
};

// A stored integer value.
struct UInteger {
  std::string Key;
  std::int32_t Value = 0;
  UInteger() = default;
  UInteger(std::string key, std::int32_t value) : Key(std::move(key)), Value(value) {}
  friend bool operator==(const UInteger&, const UInteger&) = default;
};

// A stored bool value.
struct UBoolean {
  std::string Key;
  bool Value = false;
  UBoolean() = default;
  UBoolean(std::string key, bool value) : Key(std::move(key)), Value(value) {}
  friend bool operator==(const UBoolean&, const UBoolean&) = default;
};

// A stored Vector2 value.
struct UVector2 {
  std::string Key;
  float ValueX = 0, ValueY = 0;
  UVector2() = default;
  UVector2(std::string key, engine::Vector2 v) : Key(std::move(key)), ValueX(v.x), ValueY(v.y) {}
  engine::Vector2 ToVector2() const { return {ValueX, ValueY}; }
  friend bool operator==(const UVector2&, const UVector2&) = default;
};

// A stored Vector3 value.
struct UVector3 {
  std::string Key;
  float ValueX = 0, ValueY = 0, ValueZ = 0;
  UVector3() = default;
  UVector3(std::string key, engine::Vector3 v)
      : Key(std::move(key)), ValueX(v.x), ValueY(v.y), ValueZ(v.z) {}
  // Drops ValueZ: (1, 2, 3) gives (1, 2).
  engine::Vector2 ToVector2() const { return {ValueX, ValueY}; }
  engine::Vector3 ToVector3() const { return {ValueX, ValueY, ValueZ}; }
  friend bool operator==(const UVector3&, const UVector3&) = default;
};

}  // namespace corvane
