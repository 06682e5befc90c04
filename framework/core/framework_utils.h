// framework_utils.h: the framework's JSON entry point (records, lists, maps) and the random user
// id.
//
// Records opt in with CORVANE_JSON inside the class, naming their public fields in order:
//
//   struct AdItem {
//     std::string name;
//     int rate = 0;
//     CORVANE_JSON(AdItem, name, rate)
//   };
//
// Writing emits the fields in that order under their declared names; maps (anything with
// key_type / mapped_type) become JSON objects keyed by the map keys; lists become arrays;
// std::optional / std::unique_ptr / std::shared_ptr write null when empty. Reading matches JSON
// members to fields by exact name first, then ignoring ASCII case, and ignores unknown members;
// maps are filled in place (existing comparator and entries kept, same keys overwritten); lists
// are replaced. A type can take over its own form with two ADL functions:
//
//   void CorvaneJsonWrite(corvane::OJson& out, const MyType& v);
//   void CorvaneJsonRead(const corvane::OJson& in, MyType& v);
//
// Any other type nlohmann-json can convert (to_json / from_json) is used as it is.
// Errors are nlohmann's: json::parse_error for malformed text, json::type_error for a value of
// the wrong kind. Both derive from corvane::JsonError.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/compat.h"
#include "engine/json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace corvane {

using OJson = nlohmann::ordered_json;
using JsonError = nlohmann::json::exception;

#define CORVANE_JSON_VISIT_FIELD(f) visit(#f, self.f);
// Declares the field list of a record for FrameworkUtils (declaration order is kept).
#define CORVANE_JSON(Type, ...)                                                      \
  template <class CorvaneSelf, class CorvaneVisitor>                                 \
  static void CorvaneJsonVisit(CorvaneSelf& self, CorvaneVisitor&& visit) {          \
    static_assert(std::is_same_v<std::remove_const_t<CorvaneSelf>, Type>);           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CORVANE_JSON_VISIT_FIELD, __VA_ARGS__)) \
  }

namespace json {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Removes every U+FEFF at the start and at the end of the text.
std::string_view StripBom(std::string_view text);
// A float written as its shortest decimal form (0.1f writes "0.1", not 0.10000000149…).
OJson FloatValue(float f);

template <class T>
concept Record = requires(T& t) {
  T::CorvaneJsonVisit(t, [](const char*, auto&) {});
};
template <class T>
concept CustomWrite = requires(OJson& j, const T& v) {
  CorvaneJsonWrite(j, v);
};
template <class T>
concept CustomRead = requires(const OJson& j, T& v) {
  CorvaneJsonRead(j, v);
};
template <class T>
concept MapLike = requires(T& m) {
  typename T::key_type;
  typename T::mapped_type;
  m.begin();
  m.end();
};
template <class T>
concept StringLike = std::is_convertible_v<const T&, std::string_view>;
template <class T>
concept ListLike = !MapLike<T> && !StringLike<T> && requires(T & c) {
  typename T::value_type;
  c.begin();
  c.end();
  c.clear();
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsPointer : std::false_type {};
template <class T>
struct IsPointer<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct IsPointer<std::shared_ptr<T>> : std::true_type {};

template <class T>
OJson Write(const T& v);
template <class T>
void Read(const OJson& j, T& v);

template <class K>
std::string KeyText(const K& k) {
  if constexpr (StringLike<K>) {
    return std::string(std::string_view(k));
  } else if constexpr (std::is_enum_v<K>) {
    return std::to_string(static_cast<std::underlying_type_t<K>>(k));
  } else if constexpr (std::is_same_v<K, bool>) {
    return k ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<K>) {
    OJson n = std::is_floating_point_v<K> ? FloatValue(static_cast<float>(k)) : OJson(k);
    return n.dump();
  } else {
    return Write(k).dump();
  }
}

template <class K>
K KeyFromText(const std::string& s) {
  if constexpr (std::is_same_v<K, std::string>) {
    return s;
  } else if constexpr (std::is_enum_v<K>) {
    return static_cast<K>(KeyFromText<std::underlying_type_t<K>>(s));
  } else if constexpr (std::is_arithmetic_v<K> && !std::is_same_v<K, bool>) {
    K out{};
    auto [end, ec] = engine::FromChars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || end != s.data() + s.size())
      throw nlohmann::json::type_error::create(302, "map key '" + s + "' is not a number", nullptr);
    return out;
  } else {
    K out{};
    Read(engine::ParseJson(s), out);
    return out;
  }
}

[[noreturn]] void ThrowNumber(const OJson& j, const char* why);

// Numbers are range-checked: a value the field cannot hold is an error, never a wrapped or
// undefined conversion. Integer fields take integral values only (2.0 is fine, 2.5 is not).
template <class T>
void ReadNumber(const OJson& j, T& v) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) ThrowNumber(j, "expected a number");
    const double d = j.get<double>();
    if (d > static_cast<double>(std::numeric_limits<T>::max()))
      v = std::numeric_limits<T>::infinity();
    else if (d < -static_cast<double>(std::numeric_limits<T>::max()))
      v = -std::numeric_limits<T>::infinity();
    else
      v = static_cast<T>(d);
  } else {
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      if (!std::in_range<T>(u)) ThrowNumber(j, "number out of range");
      v = static_cast<T>(u);
    } else if (j.is_number_integer()) {
      const auto i = j.get<std::int64_t>();
      if (!std::in_range<T>(i)) ThrowNumber(j, "number out of range");
      v = static_cast<T>(i);
    } else if (j.is_number_float()) {
      const double d = j.get<double>();
      // Bounds as doubles: 2^63 and 2^64 are exact, so the test is exact too.
      const double lo = static_cast<double>(std::numeric_limits<T>::min());
      const double hi = static_cast<double>(std::numeric_limits<T>::max());
      if (!(d >= lo && d <= hi) || d != std::trunc(d)) ThrowNumber(j, "not an integral number");
      if (d == hi && hi >= 9.2e18) ThrowNumber(j, "number out of range");  // 2^63 / 2^64
      v = static_cast<T>(d);
    } else {
      ThrowNumber(j, "expected a number");
    }
  }
}

template <class T>
OJson Write(const T& v) {
  if constexpr (CustomWrite<T>) {
    OJson j;
    CorvaneJsonWrite(j, v);
    return j;
  } else if constexpr (Record<T>) {
    OJson j = OJson::object();
    T::CorvaneJsonVisit(v, [&](const char* name, const auto& field) { j[name] = Write(field); });
    return j;
  } else if constexpr (IsOptional<T>::value || IsPointer<T>::value) {
    return v ? Write(*v) : OJson(nullptr);
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatValue(v);
  } else if constexpr (std::is_enum_v<T>) {
    return OJson(static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (StringLike<T>) {
    return OJson(std::string(std::string_view(v)));
  } else if constexpr (MapLike<T>) {
    OJson j = OJson::object();
    for (const auto& [k, val] : v) j[KeyText(k)] = Write(val);
    return j;
  } else if constexpr (ListLike<T>) {
    OJson j = OJson::array();
    for (const auto& item : v) j.push_back(Write(item));
    return j;
  } else {
    return OJson(v);  // arithmetic, bool, or a type with its own to_json
  }
}

template <class T>
void Read(const OJson& j, T& v) {
  if constexpr (CustomRead<T>) {
    CorvaneJsonRead(j, v);
  } else if constexpr (Record<T>) {
    if (j.is_null()) return;  // nothing to read: the record keeps its defaults
    if (!j.is_object())
      throw nlohmann::json::type_error::create(
          302, "expected an object, got " + std::string(j.type_name()), &j);
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Plain references: clang 14 cannot capture structured bindings.
      const std::string& name = it.key();
      const OJson& value = it.value();
      bool done = false;
      T::CorvaneJsonVisit(v, [&](const char* field, auto& slot) {
        if (!done && name == field) {
          Read(value, slot);
          done = true;
        }
      });
      if (done) continue;
      T::CorvaneJsonVisit(v, [&](const char* field, auto& slot) {
        if (!done && EqualsIgnoreCase(name, field)) {
          Read(value, slot);
          done = true;
        }
      });
    }
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      v.reset();
    } else {
      if (!v) v.emplace();
      Read(j, *v);
    }
  } else if constexpr (IsPointer<T>::value) {
    if (j.is_null()) {
      v.reset();
    } else {
      using E = typename T::element_type;
      if (!v) v = T(new E());
      Read(j, *v);
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_null())
      v.clear();
    else
      v = j.get<std::string>();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    Read(j, raw);
    v = static_cast<T>(raw);
  } else if constexpr (std::is_same_v<T, bool>) {
    v = j.get<bool>();
  } else if constexpr (std::is_arithmetic_v<T>) {
    ReadNumber(j, v);
  } else if constexpr (MapLike<T>) {
    if (j.is_null()) {
      v.clear();
      return;
    }
    if (!j.is_object())
      throw nlohmann::json::type_error::create(
          302, "expected an object, got " + std::string(j.type_name()), &j);
    using K = std::remove_const_t<typename T::key_type>;
    using V = typename T::mapped_type;
    for (const auto& [name, value] : j.items()) {
      V item{};
      Read(value, item);
      v.insert_or_assign(KeyFromText<K>(name), std::move(item));
    }
  } else if constexpr (ListLike<T>) {
    v.clear();
    if (j.is_null()) return;
    if (!j.is_array())
      throw nlohmann::json::type_error::create(
          302, "expected an array, got " + std::string(j.type_name()), &j);
    for (const auto& e : j) {
      typename T::value_type item{};
      Read(e, item);
      v.insert(v.end(), std::move(item));
    }
  } else {
    j.get_to(v);
  }
}

}  // namespace json

// JSON text of records, lists and maps, and the random user id.
class FrameworkUtils {
 public:
  // Compact JSON, or indented by two spaces when isIntend is true.
  template <class T>
  static std::string JsonSerialize(const T& inputClass, bool isIntend = false) {
    return json::Write(inputClass)
        .dump(isIntend ? 2 : -1, ' ', false, OJson::error_handler_t::replace);
  }

  // A new T read from the text (byte-order marks at both ends removed); empty for "null" or
  // text holding no value at all. Throws JsonError on malformed text or mismatched kinds.
  template <class T>
  static std::optional<T> JsonDeserialize(std::string_view json) {
    OJson parsed;
    if (!ParseValue(json, parsed)) return std::nullopt;
    if (parsed.is_null()) return std::nullopt;
    std::optional<T> out(std::in_place);
    json::Read(parsed, *out);
    return out;
  }

  // A persistent id: "player-uuid" in the engine preferences, made once as a platform prefix
  // ("ios", "android", "player") followed by 32 lower-case hex digits.
  static std::string GetRandomUserId();

 private:
  // False for text that holds only whitespace; throws on malformed text.
  static bool ParseValue(std::string_view text, OJson& out);
};

}  // namespace corvane
