// json.h: the engine's JSON object serializer for plain records with lists.
// Writes public fields in declaration order, compact; reads members by exact name and
// leaves fields whose member is missing at their current value.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Json::parse with the same result (document order; a repeated name keeps its first place and
// takes its last value) in linear time: the library's ordered object finds each new member by
// a linear search, which makes an object of n members cost n^2. Throws Json::parse_error.
Json ParseJson(std::string_view text);
// The same, but a repeated name keeps its first value and adds one to *repeatedMembers.
Json ParseJson(std::string_view text, int* repeatedMembers);

#define ENGINE_JSON_TO_FIELD(f) j[#f] = t.f;
#define ENGINE_JSON_FROM_FIELD(f) \
  if (auto it = j.find(#f); it != j.end()) it->get_to(t.f);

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
