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

// A fixed-length array whose length is part of its stored form.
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

  std::int32_t Head(std::uint32_t bucket) const noexcept { return (*this)[bucket]; }
  void Push(std::uint32_t bucket, std::int32_t slot, std::int32_t) noexcept {
    (*this)[bucket] = slot;
  }
  void Set(std::uint32_t bucket, std::int32_t head, std::int32_t, std::int32_t, std::int32_t,
           std::uint64_t) noexcept {
    (*this)[bucket] = head;
  }
  void Reset() noexcept { std::fill(begin(), end(), -1); }
  SlotArray<std::int32_t> Slots() const {
    SlotArray<std::int32_t> out(size());
    std::copy(begin(), end(), out.begin());
    return out;
  }
};

// The dictionary's bucket heads as kept in memory: one 64-bit cell per bucket naming the first
// two entries of its chain, each as slot + 1 (0: none), and, while the capacity leaves the top
// bits free, what the chain's hashes may be: a six-bit tag of the hash of each of the two and
// a six-bit sieve with one bit set for each entry after them. From the cell a lookup learns
// which of the first two can hold its key, so most hits read one slot and no link. A filter
// byte per bucket, in an array an eighth of the cells' size and so mostly cached, has one bit
// set for each hash on the chain and settles most misses before the cell arrives. The sieve
// bit follows from the tag alone, so a new head pushes the old second into the sieve without
// reading its hash. The stored form holds the plain heads.
class SievedHeads {
 public:
  static constexpr bool kSieved = true;

  // What a cell is tested against: one hash's tag, in place for either entry, and sieve bit.
  struct Probe {
    std::uint64_t firstTag;
    std::uint64_t secondTag;
    std::uint64_t bit;
  };

  SievedHeads() = default;
  explicit SievedHeads(std::size_t size)
      : cells_(size),
        filter_(size < kSieveLimit ? size : 0),
        multiplier_(detail::FastRemainder::MultiplierFor(static_cast<std::uint32_t>(size))),
        tagged_(size < kSieveLimit) {}

  // hash mod size(); size() must not be 0.
  std::uint32_t BucketOf(std::int32_t hash) const noexcept {
    return detail::FastRemainder::Of(static_cast<std::uint32_t>(hash), multiplier_,
                                     static_cast<std::uint32_t>(cells_.size()));
  }
  std::size_t size() const noexcept { return cells_.size(); }
  bool empty() const noexcept { return cells_.empty(); }
  // Whether cells carry the second entry, tags and sieve (the capacity leaves room for them).
  bool Tagged() const noexcept { return tagged_; }

  // Meaningful only when Tagged().
  static Probe ProbeOf(std::int32_t hash) noexcept {
    const std::uint64_t tag = TagOf(hash);
    return {tag << kTagShift, tag << (32 + kTagShift), SieveBitOf(tag)};
  }
  std::uint64_t Cell(std::uint32_t bucket) const noexcept { return cells_[bucket]; }
  // The head slot of a cell, -1 for an empty bucket.
  std::int32_t HeadOf(std::uint64_t cell) const noexcept {
    return static_cast<std::int32_t>(cell & (tagged_ ? kSlotBits : 0x7FFFFFFFu)) - 1;
  }
  // The slot after the head, -1 for none; tagged cells only.
  static std::int32_t SecondOf(std::uint64_t cell) noexcept {
    return static_cast<std::int32_t>((cell >> 32) & kSlotBits) - 1;
  }
  // False only when the head (second entry, later entries) cannot hold the probed hash.
  static bool FirstMayBe(std::uint64_t cell, const Probe& p) noexcept {
    return (cell & kFirstTagBits) == p.firstTag;
  }
  static bool SecondMayBe(std::uint64_t cell, const Probe& p) noexcept {
    return (cell & kSecondTagBits) == p.secondTag;
  }
  static bool RestMayHold(std::uint64_t cell, const Probe& p) noexcept {
    return (cell & p.bit) == p.bit;
  }
  // False only when no entry of bucket's chain can hold hash, as the bucket's filter byte
  // tells: one bit for each hash on the chain.
  bool Admits(std::uint32_t bucket, std::int32_t hash) const noexcept {
    return !tagged_ || (filter_[bucket] & FilterBitOf(hash)) != 0;
  }
  // Starts the read of bucket's cell.
  void PrefetchCell(std::uint32_t bucket) const noexcept { __builtin_prefetch(&cells_[bucket]); }

  // The head slot, -1 for an empty bucket.
  std::int32_t Head(std::uint32_t bucket) const noexcept { return HeadOf(cells_[bucket]); }
  // Makes slot (with hash) the head of bucket; the caller links it to the old head.
  void Push(std::uint32_t bucket, std::int32_t slot, std::int32_t hash) noexcept {
    const std::uint64_t head = static_cast<std::uint32_t>(slot) + 1u;
    if (!tagged_) {
      cells_[bucket] = head;
      return;
    }
    filter_[bucket] = static_cast<std::uint8_t>(filter_[bucket] | FilterBitOf(hash));
    const std::uint64_t old = cells_[bucket];
    std::uint64_t rest = old & kSieveBits;
    if (SecondOf(old) >= 0) rest |= SieveBitOf((old & kSecondTagBits) >> (32 + kTagShift));
    cells_[bucket] = head | ProbeOf(hash).firstTag | rest | ((old & kFirstBits) << 32);
  }
  // Sets a bucket's cell from its chain: head (-1: empty) and the entry after it (-1: none)
  // with their hashes, and the sieve bits (Probe::bit) of the entries after those two.
  void Set(std::uint32_t bucket, std::int32_t head, std::int32_t headHash, std::int32_t second,
           std::int32_t secondHash, std::uint64_t restBits) noexcept {
    if (head < 0) {
      cells_[bucket] = 0;
    } else if (!tagged_) {
      cells_[bucket] = static_cast<std::uint32_t>(head) + 1u;
    } else {
      std::uint64_t cell = (static_cast<std::uint32_t>(head) + 1u) | ProbeOf(headHash).firstTag;
      if (second >= 0) {
        cell |= (std::uint64_t{static_cast<std::uint32_t>(second) + 1u} << 32) |
                ProbeOf(secondHash).secondTag;
      }
      cells_[bucket] = cell | restBits;
    }
  }
  // Sets bucket's filter byte from the FilterBitOf of every hash on its chain.
  void SetFilter(std::uint32_t bucket, std::uint8_t bits) noexcept {
    if (tagged_) filter_[bucket] = bits;
  }
  static std::uint8_t FilterBitOf(std::int32_t hash) noexcept {
    return static_cast<std::uint8_t>(1u
                                     << ((static_cast<std::uint32_t>(hash) * 0x85EBCA6Bu) >> 29));
  }
  void Reset() noexcept {
    std::fill(cells_.begin(), cells_.end(), std::uint64_t{0});
    std::fill(filter_.begin(), filter_.end(), std::uint8_t{0});
  }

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
  // Slot + 1 must fit below the tags and sieve.
  static constexpr std::size_t kSieveLimit = std::size_t{1} << 23;
  static constexpr std::uint64_t kSlotBits = kSieveLimit - 1;
  static constexpr int kTagShift = 23;
  static constexpr std::uint64_t kFirstTagBits = std::uint64_t{0x3F} << kTagShift;
  static constexpr std::uint64_t kSecondTagBits = kFirstTagBits << 32;
  // The head's slot and tag, which become the second's when a new head is pushed.
  static constexpr std::uint64_t kFirstBits = kSlotBits | kFirstTagBits;
  // The sieve is the three top bits of each half.
  static constexpr int kSieveShift = 29;
  static constexpr std::uint64_t kSieveBits = std::uint64_t{0xE0000000E0000000};

  static std::uint64_t TagOf(std::int32_t hash) noexcept {
    return (static_cast<std::uint32_t>(hash) * 0x9E3779B1u) >> 26;
  }
  static std::uint64_t SieveBitOf(std::uint64_t tag) noexcept {
    const std::uint64_t k = tag % 6u;
    return std::uint64_t{1} << (kSieveShift + k + k / 3u * 29u);
  }

  SlotArray<std::uint64_t> cells_;
  SlotArray<std::uint8_t> filter_;
  std::uint64_t multiplier_ = 0;
  bool tagged_ = false;
};

}  // namespace corvane
