// json.h: the engine's JSON object serializer for plain records with lists.
// Writes public fields in declaration order, compact; reads members by exact name and
// leaves fields whose member is missing at their current value.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

using Json = nlohmann::ordered_json;

// Json::parse with the same result (document order; a repeated name keeps its first place and
// takes its last value) in linear time: the library's ordered object finds each new member by
// a linear search, which makes an object of n members cost n^2. Throws Json::parse_error.
Json ParseJson(std::string_view text);
// The same, but a repeated name keeps its first value and adds one to *repeatedMembers.
Json ParseJson(std::string_view text, int* repeatedMembers);

// get_to, but a number that does not fit the field (1e30 or 4294967296 for an int32, 2.5 for
// an int, 1e300 for a float) throws out_of_range instead of being cast (undefined behaviour).
template <class BasicJson, class T>
void ReadField(const BasicJson& j, T& out) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    using L = std::numeric_limits<T>;
    bool fits = false;
    if (j.is_number_unsigned())
      fits = std::in_range<T>(j.template get<std::uint64_t>());
    else if (j.is_number_integer())
      fits = std::in_range<T>(j.template get<std::int64_t>());
    else if (j.is_number_float()) {
      const double d = j.template get<double>();
      fits = d == std::trunc(d) && d >= double(L::min()) && d < double(L::max()) + 1.0;
    } else {
      j.get_to(out);  // the library's own type error
      return;
    }
    if (!fits) throw nlohmann::detail::out_of_range::create(406, "number out of range", &j);
    out = j.is_number_float() ? T(j.template get<double>()) : j.template get<T>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_number_float()) {
      const double d = j.template get<double>();
      if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<T>::max()))
        throw nlohmann::detail::out_of_range::create(406, "number out of range", &j);
    }
    j.get_to(out);
  } else {
    j.get_to(out);
  }
}

#define ENGINE_JSON_TO_FIELD(f) j[#f] = t.f;
#define ENGINE_JSON_FROM_FIELD(f) \
  if (auto it = j.find(#f); it != j.end()) ::engine::ReadField(*it, t.f);

// Declares to_json / from_json for a record, in the order the fields are named.
#define ENGINE_SERIALIZABLE(Type, ...)                                                             \
  template <class BasicJson>                                                                       \
  friend void to_json(BasicJson& j, const Type& t) {                                               \
    j = BasicJson::object();                                                                       \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_TO_FIELD, __VA_ARGS__))                   \
  }                                                                                                \
  template <class BasicJson>                                                                       \
  friend void from_json(const BasicJson& j, Type& t) {                                             \
    if (!j.is_object()) throw nlohmann::detail::type_error::create(302, "expected an object", &j); \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_FROM_FIELD, __VA_ARGS__))                 \
  }

// Stores records as JSON text and reads them back.
class JsonUtility {
 public:
  template <class T>
  static std::string ToJson(const T& value) {
    Json j = value;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  // Empty on malformed text or a value of the wrong shape; *error says why.
  template <class T>
  static std::optional<T> FromJson(std::string_view text, std::string* error = nullptr) {
    try {
      T out{};
      ParseJson(text).get_to(out);
      return out;
    } catch (const std::exception& e) {
      if (error) *error = e.what();
      return std::nullopt;
    }
  }
};

}  // namespace engine
