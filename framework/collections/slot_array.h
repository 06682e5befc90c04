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

// The same interface over the plain head slots, for integer keys: their lookups cost so little
// beyond the memory they touch that decoding a sieve measured slower for hits than it saved
// for misses.
class PlainHeads : public BucketArray {
 public:
  static constexpr bool kSieved = false;

  PlainHeads() = default;
  explicit PlainHeads(std::size_t size) : BucketArray(size, -1) {}

  static constexpr std::uint32_t Bit(std::int32_t) noexcept { return 0; }
  static constexpr bool MayHold(std::uint32_t, std::uint32_t) noexcept { return true; }
  std::int32_t Head(std::uint32_t bucket) const noexcept { return (*this)[bucket]; }
  void Push(std::uint32_t bucket, std::int32_t slot, std::int32_t) noexcept {
    (*this)[bucket] = slot;
  }
  void Set(std::uint32_t bucket, std::int32_t head, std::uint32_t) noexcept {
    (*this)[bucket] = head;
  }
  void Reset() noexcept { std::fill(begin(), end(), -1); }
  SlotArray<std::int32_t> Slots() const {
    SlotArray<std::int32_t> out(size());
    std::copy(begin(), end(), out.begin());
    return out;
  }
};

// The dictionary's bucket heads as kept in memory. A cell holds its head slot + 1 (0: an empty
// bucket) and, while the capacity leaves the top bits free, a sieve of eight bits with one bit
// set for each hash on the chain. A clear bit proves a key absent from the cell alone: a miss,
// empty bucket or not, is mostly settled by the one read a lookup makes anyway, and the branch
// that settles it is one the processor predicts well. The stored form holds the plain heads.
class SievedHeads {
 public:
  static constexpr bool kSieved = true;

  SievedHeads() = default;
  explicit SievedHeads(std::size_t size)
      : cells_(size),
        multiplier_(detail::FastRemainder::MultiplierFor(static_cast<std::uint32_t>(size))),
        sieve_(size < kSieveLimit ? kSieveBits : 0u),
        slotMask_(size < kSieveLimit ? kSieveLimit - 1 : 0x7FFFFFFFu) {}

  // hash mod size(); size() must not be 0.
  std::uint32_t BucketOf(std::int32_t hash) const noexcept {
    return detail::FastRemainder::Of(static_cast<std::uint32_t>(hash), multiplier_,
                                     static_cast<std::uint32_t>(cells_.size()));
  }
  std::size_t size() const noexcept { return cells_.size(); }
  bool empty() const noexcept { return cells_.empty(); }

  // The sieve bit of hash (0 when the capacity leaves no room for a sieve).
  std::uint32_t Bit(std::int32_t hash) const noexcept {
    const std::uint32_t mixed = static_cast<std::uint32_t>(hash) * 0x9E3779B1u;
    return (kFirstBit << (mixed >> 29)) & sieve_;
  }
  // False only when no key with this hash can be on the bucket's chain.
  bool MayHold(std::uint32_t bucket, std::uint32_t bit) const noexcept {
    return (cells_[bucket] & bit) == bit;
  }
  // The head slot, -1 for an empty bucket.
  std::int32_t Head(std::uint32_t bucket) const noexcept {
    return static_cast<std::int32_t>(cells_[bucket] & slotMask_) - 1;
  }
  // Makes slot the head of bucket; the caller links it to the old head.
  void Push(std::uint32_t bucket, std::int32_t slot, std::int32_t hash) noexcept {
    cells_[bucket] =
        (static_cast<std::uint32_t>(slot) + 1u) | (cells_[bucket] & sieve_) | Bit(hash);
  }
  // Sets a bucket's head (-1: empty) and the sieve bits of its whole chain.
  void Set(std::uint32_t bucket, std::int32_t head, std::uint32_t bits) noexcept {
    cells_[bucket] = head < 0 ? 0u : (static_cast<std::uint32_t>(head) + 1u) | bits;
  }
  void Reset() noexcept { std::fill(cells_.begin(), cells_.end(), 0u); }

  // The stored form: the head slots.
  SlotArray<std::int32_t> Slots() const {
    SlotArray<std::int32_t> out(cells_.size());
    for (std::size_t b = 0; b < cells_.size(); ++b) out[b] = Head(static_cast<std::uint32_t>(b));
    return out;
  }
  template <class BasicJson>
  friend void to_json(BasicJson& j, const SievedHeads& a) {
    to_json(j, a.Slots());
  }

 private:
  // Slot + 1 must fit below the sieve's bits.
  static constexpr std::size_t kSieveLimit = std::size_t{1} << 23;
  static constexpr std::uint32_t kFirstBit = 1u << 23;
  static constexpr std::uint32_t kSieveBits = 0x7F800000u;

  SlotArray<std::uint32_t> cells_;
  std::uint64_t multiplier_ = 0;
  std::uint32_t sieve_ = 0;
  std::uint32_t slotMask_ = 0x7FFFFFFFu;
};

}  // namespace corvane
