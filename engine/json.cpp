// json.cpp: a linear-time builder for the engine's ordered JSON values.
#include "engine/json.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace {

class OrderedBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  // With `repeated`, a repeated member name keeps its first value and is counted there.
  explicit OrderedBuilder(Json& root, int* repeated = nullptr) : root_(root), repeated_(repeated) {}

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return Put(Json(v)); }
  bool string(string_t& v) { return Put(Json(std::move(v))); }
  bool binary(binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) {
    Json* at = Put(Json::object());
    stack_.push_back({at, {}, {}});
    return true;
  }
  bool key(string_t& k) {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Json* at = Put(Json::array());
    stack_.push_back({at, {}, {}});
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  // The parser passes the concrete error type, as Json::parse throws it.
  template <class Error>
  bool parse_error(std::size_t, const std::string&, const Error& e) {
    throw e;
  }

 private:
  struct Open {
    Json* value;
    std::unordered_map<std::string, std::size_t> index;  // member name → place, objects only
    std::string key;
  };

  // Places v in the innermost open container; the open chain is always the last element of
  // each level, so the pointers on the stack stay valid.
  Json* Put(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Open& top = stack_.back();
    if (top.value->is_array()) {
      auto& arr = top.value->get_ref<Json::array_t&>();
      arr.push_back(std::move(v));
      return &arr.back();
    }
    auto& obj = top.value->get_ref<Json::object_t&>();
    auto& members = static_cast<std::vector<Json::object_t::value_type>&>(obj);
    auto [it, fresh] = top.index.try_emplace(top.key, members.size());
    if (!fresh && repeated_) {
      ++*repeated_;
      discarded_.push_back(std::move(v));  // still parsed into, then dropped with the builder
      return &discarded_.back();
    }
    if (!fresh) {
      members[it->second].second = std::move(v);
      return &members[it->second].second;
    }
    members.emplace_back(std::move(top.key), std::move(v));
    return &members.back().second;
  }

  Json& root_;
  int* repeated_;
  std::deque<Json> discarded_;  // stable addresses for values being parsed
  std::vector<Open> stack_;
};

}  // namespace

Json ParseJson(std::string_view text) {
  Json out;
  OrderedBuilder builder(out);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return out;
}

Json ParseJson(std::string_view text, int* repeatedMembers) {
  Json out;
  OrderedBuilder builder(out, repeatedMembers);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return out;
}

}  // namespace engine
