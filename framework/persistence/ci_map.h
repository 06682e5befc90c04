// ci_map.h: a map with ordinal case-insensitive text keys that enumerates in insertion order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/persistence/key_case.h"

namespace corvane {

// The first spelling of a key is the one kept and enumerated. Removed entries leave a hole that
// the next insertion fills (last freed first), so enumeration order is reproducible from the
// sequence of operations alone; the save file's bytes, and so its checksum, depend on it.
template <class V>
class CaseInsensitiveMap {
 public:
  // A key as first spelt, and its value.
  struct Entry {
    std::string key;
    V value;
  };

  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }

  V* Find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &slots_[it->second].entry.value;
  }
  const V* Find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &slots_[it->second].entry.value;
  }
  bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }

  // Stores `value` under `key`; an existing entry keeps its key spelling and its place.
  V& Assign(std::string_view key, V value) {
    if (auto it = index_.find(key); it != index_.end()) {
      V& v = slots_[it->second].entry.value;
      v = std::move(value);
      return v;
    }
    std::uint32_t at;
    if (!free_.empty()) {
      at = free_.back();
      free_.pop_back();
      slots_[at] = Slot{Entry{std::string(key), std::move(value)}, true};
    } else {
      at = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back(Slot{Entry{std::string(key), std::move(value)}, true});
    }
    index_.emplace(slots_[at].entry.key, at);
    return slots_[at].entry.value;
  }

  bool Erase(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    std::uint32_t at = it->second;
    index_.erase(it);
    slots_[at] = Slot{};
    free_.push_back(at);
    return true;
  }

  void Clear() {
    index_.clear();
    slots_.clear();
    free_.clear();
  }

  void Reserve(std::size_t n) {
    index_.reserve(n);
    slots_.reserve(n);
  }

  // Calls f(const Entry&) for every entry in enumeration order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.live) f(s.entry);
  }

  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    out.reserve(size());
    ForEach([&](const Entry& e) { out.push_back(e.key); });
    return out;
  }

 private:
  struct Slot {
    Entry entry{};
    bool live = false;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::unordered_map<std::string, std::uint32_t, KeyHashIgnoreCase, KeyEqualIgnoreCase> index_;
};

}  // namespace corvane
