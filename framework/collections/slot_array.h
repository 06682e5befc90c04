// slot_array.h: fixed-length arrays, the storage of the collections' stored fields. Unlike
// std::vector<bool> they hold real bool elements, so every element type is stored alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/collections/collection_errors.h"

namespace corvane {

namespace detail {

// Reads one stored number into cell with its range checked first: converting an out-of-range
// floating value to a narrower type is undefined behaviour, and a wide integer would wrap.
// Other types convert as the JSON library does.
template <class BasicJson, class T>
void ReadCell(const BasicJson& item, T& cell) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    const bool fits =
        item.is_number_unsigned()
            ? std::in_range<T>(item.template get<std::uint64_t>())
            : item.is_number_integer() && std::in_range<T>(item.template get<std::int64_t>());
    if (!fits) {
      throw std::invalid_argument(JoinText({"expected an integer in range, found ", item.dump()}));
    }
    cell = item.is_number_unsigned() ? static_cast<T>(item.template get<std::uint64_t>())
                                     : static_cast<T>(item.template get<std::int64_t>());
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!item.is_number()) {
      throw std::invalid_argument(JoinText({"expected a number, found ", item.type_name()}));
    }
    const double value = item.template get<double>();
    if (std::isfinite(value) &&
        std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
      throw std::invalid_argument(JoinText({"number out of range: ", item.dump()}));
    }
    cell = static_cast<T>(value);
  } else {
    item.get_to(cell);
  }
}

}  // namespace detail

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
      throw std::invalid_argument(detail::JoinText({"expected an array, found ", j.type_name()}));
    }
    SlotArray out(j.size());
    std::size_t i = 0;
    for (const auto& item : j) detail::ReadCell(item, out[i++]);
    a = std::move(out);
  }

 private:
  std::unique_ptr<T[]> data_;
  std::size_t size_ = 0;
};

namespace detail {

// value mod d by two multiplications with a constant precomputed for d, exact for all 32-bit
// values and divisors (Lemire et al., "Faster remainder by direct computation").
struct FastRemainder {
  // ceil(2^64 / d); wraps to 0 for d = 1, which Of handles.
  static constexpr std::uint64_t MultiplierFor(std::uint32_t d) noexcept {
    return d == 0 ? 0 : UINT64_MAX / d + 1;
  }
  static std::uint32_t Of(std::uint32_t value, std::uint64_t multiplier, std::uint32_t d) noexcept {
    __extension__ using Wide = unsigned __int128;
    const std::uint64_t low = multiplier * value;
    return static_cast<std::uint32_t>((static_cast<Wide>(low) * d) >> 64);
  }
};

}  // namespace detail

// The bucket heads of a chained table, which also map a hash to its bucket. The remainder is
// taken with a constant kept with the length, as a division by a prime would dominate a lookup
// that hits the cache.
class BucketArray {
 public:
  BucketArray() = default;
  BucketArray(std::size_t size, std::int32_t fill) : cells_(size, fill), multiplier_(For(size)) {}
  BucketArray(const BucketArray&) = default;
  BucketArray(BucketArray&& other) noexcept
      : cells_(std::move(other.cells_)), multiplier_(std::exchange(other.multiplier_, 0)) {}
  BucketArray& operator=(const BucketArray&) = default;
  BucketArray& operator=(BucketArray&& other) noexcept {
    cells_ = std::move(other.cells_);
    multiplier_ = std::exchange(other.multiplier_, 0);
    return *this;
  }

  // hash mod size(); size() must not be 0.
  std::uint32_t BucketOf(std::int32_t hash) const noexcept {
    return detail::FastRemainder::Of(static_cast<std::uint32_t>(hash), multiplier_,
                                     static_cast<std::uint32_t>(cells_.size()));
  }

  std::size_t size() const noexcept { return cells_.size(); }
  bool empty() const noexcept { return cells_.empty(); }
  std::int32_t* begin() noexcept { return cells_.begin(); }
  std::int32_t* end() noexcept { return cells_.end(); }
  const std::int32_t* begin() const noexcept { return cells_.begin(); }
  const std::int32_t* end() const noexcept { return cells_.end(); }
  std::int32_t& operator[](std::size_t i) noexcept { return cells_[i]; }
  const std::int32_t& operator[](std::size_t i) const noexcept { return cells_[i]; }
  bool operator==(const BucketArray& other) const { return cells_ == other.cells_; }

  template <class BasicJson>
  friend void to_json(BasicJson& j, const BucketArray& a) {
    to_json(j, a.cells_);
  }
  template <class BasicJson>
  friend void from_json(const BasicJson& j, BucketArray& a) {
    SlotArray<std::int32_t> cells;
    from_json(j, cells);
    a.multiplier_ = For(cells.size());
    a.cells_ = std::move(cells);
  }

 private:
  static std::uint64_t For(std::size_t d) noexcept {
    return detail::FastRemainder::MultiplierFor(static_cast<std::uint32_t>(d));
  }

  SlotArray<std::int32_t> cells_;
  std::uint64_t multiplier_ = 0;
};

}  // namespace corvane
