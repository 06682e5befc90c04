// slot_array.h: a fixed-length array, the storage of the collections' stored fields. Unlike
// std::vector<bool> it holds real bool elements, so every element type is stored alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace corvane {

template <class T>
class SlotArray {
 public:
  SlotArray() = default;
  // Every element value-initialised.
  explicit SlotArray(std::size_t size) : data_(size ? new T[size]() : nullptr), size_(size) {}
  SlotArray(std::size_t size, const T& fill) : SlotArray(size) { std::fill_n(data(), size, fill); }
  SlotArray(const SlotArray& other) : SlotArray(other.size_) {
    std::copy_n(other.data(), size_, data());
  }
  SlotArray(SlotArray&& other) noexcept
      : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
  SlotArray& operator=(const SlotArray& other) {
    if (this != &other) *this = SlotArray(other);
    return *this;
  }
  SlotArray& operator=(SlotArray&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T* data() noexcept { return data_.get(); }
  const T* data() const noexcept { return data_.get(); }
  T* begin() noexcept { return data(); }
  T* end() noexcept { return data() + size_; }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + size_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_[i]; }

  bool operator==(const SlotArray& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
  }

  // Stored as a plain JSON array.
  template <class BasicJson>
  friend void to_json(BasicJson& j, const SlotArray& a) {
    j = BasicJson::array();
    for (const T& item : a) j.push_back(BasicJson(item));
  }
  template <class BasicJson>
  friend void from_json(const BasicJson& j, SlotArray& a) {
    if (!j.is_array()) {
      throw std::invalid_argument(std::string("expected an array, found ") + j.type_name());
    }
    SlotArray out(j.size());
    std::size_t i = 0;
    for (const auto& item : j) item.get_to(out[i++]);
    a = std::move(out);
  }

 private:
  std::unique_ptr<T[]> data_;
  std::size_t size_ = 0;
};

}  // namespace corvane
