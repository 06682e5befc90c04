// serializable_dictionary.h: a hash map whose whole state is plain arrays and counters, so the
// engine's object serializer stores it with its owner and hands it back ready to use.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/collections/collection_errors.h"
#include "framework/collections/enumerator_iterator.h"
#include "framework/collections/hash_helpers.h"
#include "framework/collections/key_traits.h"
#include "framework/collections/key_value_pair.h"
#include "framework/collections/slot_array.h"
#include "framework/collections/sr.h"
#include "framework/collections/stored_form_check.h"
#include "framework/collections/untyped.h"

namespace corvane {

template <class TKey, class TValue>
class IDictionaryDebugView;
template <class TKey, class TValue>
class DictionaryKeyCollectionDebugView;
template <class TKey, class TValue>
class DictionaryValueCollectionDebugView;

// Separate chaining over index-linked entry slots: prime bucket counts, a free list of removed
// slots reused last-freed-first, and a version stamp that makes enumerators fail after a change.
// Entries enumerate in slot order, which is insertion order until a freed slot is reused.
template <class TKey, class TValue>
class SerializableDictionary : public IUntypedDictionary {
 public:
  using Pair = KeyValuePair<TKey, TValue>;
  using DebugView = IDictionaryDebugView<TKey, TValue>;
  class Enumerator;
  template <class T, bool OfKeys>
  class EntryView;
  class KeyCollection;
  class ValueCollection;

  SerializableDictionary() : SerializableDictionary(0, false) {}
  // Capacity is the first table prime >= initialCapacity; negative raises.
  explicit SerializableDictionary(std::int32_t initialCapacity)
      : SerializableDictionary(initialCapacity, false) {}

  // Copies hold the same entries in the same slots; views and lock are never shared.
  SerializableDictionary(const SerializableDictionary& other) : IUntypedDictionary() {
    CopyStored(other);
  }
  SerializableDictionary(SerializableDictionary&& other) noexcept : IUntypedDictionary() {
    TakeStored(other);
  }
  SerializableDictionary& operator=(const SerializableDictionary& other) {
    if (this != &other) {
      SerializableDictionary copy(other);
      TakeStored(copy);
    }
    return *this;
  }
  SerializableDictionary& operator=(SerializableDictionary&& other) noexcept {
    if (this != &other) TakeStored(other);
    return *this;
  }
  ~SerializableDictionary() override { delete _syncRoot.load(); }

  // Key equality and hash; a derived map may use its own.
  virtual const IEqualityComparer<TKey>& Comparer() const {
    return EqualityComparer<TKey>::Default();
  }

  int Count() const final { return count - freeCount; }
  // The length of the arrays; not part of the map's contract, but what sizing is measured by.
  int Capacity() const noexcept { return static_cast<int>(buckets.size()); }

  // The value stored for key; a missing key raises KeyNotFoundException.
  const TValue& operator[](const TKey& key) const {
    const int i = FindEntry(key);
    if (i < 0) throw KeyNotFoundException();
    return slots[i].value;
  }
  // Inserts, or replaces the value of a present key.
  void Set(const TKey& key, const TValue& value) { Insert(key, value, false); }
  void Set(TKey&& key, TValue&& value) { Insert(std::move(key), std::move(value), false); }
  // Inserts; a present key raises "Argument_AddingDuplicate" and changes nothing.
  void Add(const TKey& key, const TValue& value) { Insert(key, value, true); }
  void Add(TKey&& key, TValue&& value) { Insert(std::move(key), std::move(value), true); }

  bool ContainsKey(const TKey& key) const { return FindEntry(key) >= 0; }
  bool ContainsValue(const TValue& value) const {
    const bool absent = IsAbsent(value);
    for (std::int32_t i = 0; i < count; ++i) {
      if (links[i].hashCode < 0) continue;
      if (absent ? IsAbsent(slots[i].value) : slots[i].value == value) return true;
    }
    return false;
  }
  // Found: the stored value and true; otherwise the default value and false.
  bool TryGetValue(const TKey& key, TValue& value) const {
    const int i = FindEntry(key);
    if (i >= 0) {
      value = slots[i].value;
      return true;
    }
    value = TValue{};
    return false;
  }

  bool Remove(const TKey& key) {
    if (IsAbsent(key)) throw ArgumentNullException("key");
    const IEqualityComparer<TKey>& cmp = Comparer();
    if (detail::IsDefaultComparer(cmp)) [[likely]] {
      return RemoveWith(static_cast<const DefaultCmp&>(cmp), key);
    }
    return RemoveOther(cmp, key);
  }

  // Empties the map and keeps its capacity; an unused map (count 0) is left alone.
  void Clear() {
    if (count <= 0) return;
    buckets.Reset();
    for (std::int32_t i = 0; i < count; ++i) {
      links[i].hashCode = 0;
      links[i].next = 0;
      slots[i].key = TKey{};
      slots[i].value = TValue{};
    }
    freeList = -1;
    count = 0;
    freeCount = 0;
    detail::Bump(version);
  }

  // Shrinks the capacity to exactly Count, keeping the enumeration order. Enumerators are
  // invalidated only when entries change slot (there were free slots to close up).
  void TrimExcess() {
    SerializableDictionary trimmed(Count(), true);
    for (std::int32_t i = 0; i < count; ++i) {
      if (links[i].hashCode >= 0) {
        trimmed.Append(links[i].hashCode, std::move_if_noexcept(slots[i].key),
                       std::move_if_noexcept(slots[i].value));
      }
    }
    const bool moved = freeCount > 0;
    buckets = std::move(trimmed.buckets);
    count = trimmed.count;
    links = std::move(trimmed.links);
    slots = std::move(trimmed.slots);
    freeCount = trimmed.freeCount;
    freeList = trimmed.freeList;
    if (moved) detail::Bump(version);
  }

  // Copies the live pairs in slot order to array from index on.
  void CopyTo(std::span<Pair> array, int index) const {
    CheckCopyRange(array.size(), index);
    for (std::int32_t i = 0; i < count; ++i) {
      if (links[i].hashCode >= 0) array[index++] = Pair{slots[i].key, slots[i].value};
    }
  }
  // Pair arrays get pairs, DictionaryEntry arrays entries, std::any arrays boxed pairs.
  void CopyTo(DynamicArray* array, int index) const final {
    CheckUntypedCopyTarget(array, index, Count());
    const std::type_index type = array->ElementType();
    if (type == typeid(Pair) || type == typeid(std::any)) {
      ForEachLive([&](std::int32_t i) {
        array->SetValue(index++, Pair{slots[i].key, slots[i].value});
      });
    } else if (type == typeid(DictionaryEntry)) {
      ForEachLive([&](std::int32_t i) {
        array->SetValue(index++, DictionaryEntry{slots[i].key, slots[i].value});
      });
    } else {
      throw ArgumentException(SR::Argument_InvalidArrayType, "array");
    }
  }

  Enumerator GetEnumerator() const { return Enumerator(this, Enumerator::RetType::KeyValuePair); }
  EnumeratorIterator<Enumerator> begin() const {
    return EnumeratorIterator<Enumerator>(GetEnumerator());
  }
  std::default_sentinel_t end() const { return {}; }

  // Live views, made on first request and kept.
  KeyCollection& Keys() const {
    if (!keys) keys = std::make_unique<KeyCollection>(this);
    return *keys;
  }
  ValueCollection& Values() const {
    if (!values) values = std::make_unique<ValueCollection>(this);
    return *values;
  }

  // The map as a collection of pairs.
  void Add(const Pair& pair) { Add(pair.Key, pair.Value); }
  bool Contains(const Pair& pair) const {
    const int i = FindEntry(pair.Key);
    return i >= 0 && slots[i].value == pair.Value;
  }
  bool Remove(const Pair& pair) { return Contains(pair) && Remove(pair.Key); }
  bool IsReadOnly() const final { return false; }

  // Untyped operations.
  std::any GetAny(const std::any& key) const final {
    const TKey* k = UntypedKey(key);
    if (k) {
      const int i = FindEntry(*k);
      if (i >= 0) return std::any(slots[i].value);
    }
    return {};
  }
  void SetAny(const std::any& key, const std::any& value) final {
    const TKey* k = CheckedUntypedKey(key);
    Set(*k, CheckedUntypedValue(value));
  }
  void AddAny(const std::any& key, const std::any& value) final {
    const TKey* k = CheckedUntypedKey(key);
    Add(*k, CheckedUntypedValue(value));
  }
  bool ContainsAny(const std::any& key) const final {
    const TKey* k = UntypedKey(key);
    return k && ContainsKey(*k);
  }
  void RemoveAny(const std::any& key) final {
    if (const TKey* k = UntypedKey(key)) Remove(*k);
  }
  std::unique_ptr<IDictionaryEnumerator> EnumerateAny() const final;
  bool IsFixedSize() const final { return false; }
  bool IsSynchronized() const final { return false; }
  std::mutex& SyncRoot() const final {
    std::mutex* root = _syncRoot.load(std::memory_order_acquire);
    if (root) return *root;
    auto fresh = std::make_unique<std::mutex>();
    if (_syncRoot.compare_exchange_strong(root, fresh.get(), std::memory_order_acq_rel)) {
      return *fresh.release();
    }
    return *root;  // another thread won; root now holds its lock
  }

  // Stored form: the eight stored fields, in this order.
  template <class BasicJson>
  friend void to_json(BasicJson& j, const SerializableDictionary& d) {
    j = BasicJson::object();
    j["buckets"] = d.buckets;
    j["count"] = d.count;
    // Each column written as its own array, element by element as a SlotArray writes them.
    auto column = [&d](auto cell) {
      BasicJson a = BasicJson::array();
      for (std::size_t i = 0; i < d.links.size(); ++i) a.push_back(BasicJson(cell(i)));
      return a;
    };
    j["entriesHashCode"] = column([&d](std::size_t i) { return d.links[i].hashCode; });
    j["entriesNext"] = column([&d](std::size_t i) { return d.links[i].next; });
    j["entriesKey"] = column([&d](std::size_t i) -> const TKey& { return d.slots[i].key; });
    j["entriesValue"] = column([&d](std::size_t i) -> const TValue& { return d.slots[i].value; });
    j["freeCount"] = d.freeCount;
    j["freeList"] = d.freeList;
  }
  // Fields missing from j keep their current value, as for any record. The result is checked
  // before it replaces d's state; inconsistent data raises InvalidStoredFormException and leaves
  // d unchanged.
  template <class BasicJson>
  friend void from_json(const BasicJson& j, SerializableDictionary& d) {
    if (!j.is_object()) Corrupt(detail::JoinText({"expected an object, found ", j.type_name()}));
    SerializableDictionary s;
    s.CopyStored(d);
    StoredColumns c = s.Columns();
    ReadStored(j, "buckets", c.heads);
    ReadStored(j, "count", s.count);
    ReadStored(j, "entriesHashCode", c.hashes);
    ReadStored(j, "entriesNext", c.next);
    ReadStored(j, "entriesKey", c.keys);
    ReadStored(j, "entriesValue", c.values);
    ReadStored(j, "freeCount", s.freeCount);
    ReadStored(j, "freeList", s.freeList);
    d.CheckRestored(s, c);
    d.TakeStored(s);  // counts as a change for d's enumerators
  }

 private:
  friend class Enumerator;
  friend class KeyCollection;
  friend class ValueCollection;

  SerializableDictionary(std::int32_t staticCapacity, bool forceSize) {
    Initialize(forceSize ? staticCapacity : HashHelpers::GetPrime(staticCapacity));
  }

  void Initialize(std::int32_t capacity) {
    const auto n = static_cast<std::size_t>(capacity);
    buckets = Heads(n);
    links = SlotArray<Link>(n);
    slots = SlotArray<Slot>(n);
    freeList = -1;
  }

  std::uint32_t BucketOf(std::int32_t hash) const noexcept { return buckets.BucketOf(hash); }

  template <class F>
  decltype(auto) WithComparer(F&& f) const {
    return detail::WithComparer(Comparer(), std::forward<F>(f));
  }
  template <class Cmp>
  static std::int32_t HashOf(const Cmp& cmp, const TKey& key) {
    return detail::PositiveHash(cmp, key);
  }

  // The hot operations call the default comparer's code directly and keep other comparers on
  // a separate, out-of-line path.
  using DefaultCmp = DefaultEqualityComparer<TKey>;

  int FindEntry(const TKey& key) const {
    if (IsAbsent(key)) throw ArgumentNullException("key");
    if (buckets.empty()) return -1;
    const IEqualityComparer<TKey>& cmp = Comparer();
    if (detail::IsDefaultComparer(cmp)) [[likely]] {
      return FindEntryWith(static_cast<const DefaultCmp&>(cmp), key);
    }
    return FindEntryOther(cmp, key);
  }
  [[gnu::noinline]] int FindEntryOther(const IEqualityComparer<TKey>& cmp,
                                       detail::ColdArg<TKey> key) const {
    return FindEntryWith(cmp, key);
  }
  template <class Cmp>
  int FindEntryWith(const Cmp& cmp, const TKey& key) const {
    const std::int32_t hash = HashOf(cmp, key);
    return FindInBucket(cmp, BucketOf(hash), hash, key);
  }
  template <class Cmp>
  int FindInBucket(const Cmp& cmp, std::uint32_t bucket, std::int32_t hash, const TKey& key) const {
    std::int32_t i;
    if constexpr (Heads::kSieved) {
      // The cell is on its way while the bucket's filter byte settles most misses alone.
      buckets.PrefetchCell(bucket);
      if (!buckets.Admits(bucket, hash)) return -1;
      const std::uint64_t cell = buckets.Cell(bucket);
      i = buckets.HeadOf(cell);
      if (i < 0) return -1;
      if (buckets.Tagged()) {
        // The cell says which of the chain's first two entries can hold the key and whether
        // any later one can, so most hits read one slot and most misses nothing more.
        const typename Heads::Probe probe = Heads::ProbeOf(hash);
        if (Heads::FirstMayBe(cell, probe) && SlotHolds(cmp, i, hash, key)) return i;
        i = Heads::SecondOf(cell);
        if (i < 0) return -1;
        if (Heads::SecondMayBe(cell, probe) && SlotHolds(cmp, i, hash, key)) return i;
        if (!Heads::RestMayHold(cell, probe)) return -1;
        i = links[i].next;
      }
    } else {
      i = buckets.Head(bucket);
    }
    for (; i >= 0; i = links[i].next) {
      if (links[i].hashCode == hash && KeyEquals(cmp, slots[i].key, key)) return i;
    }
    return -1;
  }
  // Whether slot i holds key, whose hash is hash. Equal keys hash alike, so where the default
  // equality is cheap it decides alone and the slot's link is not read.
  template <class Cmp>
  bool SlotHolds(const Cmp& cmp, std::int32_t i, std::int32_t hash, const TKey& key) const {
    if constexpr (std::is_same_v<Cmp, DefaultCmp> && detail::kKeyBeforeHash<TKey>) {
      return detail::DefaultEquals(slots[i].key, key);
    } else {
      return links[i].hashCode == hash && cmp.Equals(slots[i].key, key);
    }
  }
  template <class Cmp>
  static bool KeyEquals(const Cmp& cmp, const TKey& x, const TKey& y) {
    if constexpr (std::is_same_v<Cmp, DefaultCmp>) {
      return detail::DefaultEquals(x, y);
    } else {
      return cmp.Equals(x, y);
    }
  }
  // Links slot, its hash set, at the head of bucket.
  void PushHead(std::uint32_t bucket, std::int32_t slot, std::int32_t hash) noexcept {
    links[slot].hashCode = hash;
    links[slot].next = buckets.Head(bucket);
    buckets.Push(bucket, slot, hash);
  }
  // Sets the head of bucket (-1: empty) with what the cell keeps of the chain from it.
  void SetHead(std::uint32_t bucket, std::int32_t head) noexcept {
    if constexpr (Heads::kSieved) {
      std::uint8_t filter = 0;
      for (std::int32_t i = head; i >= 0; i = links[i].next) {
        filter = static_cast<std::uint8_t>(filter | Heads::FilterBitOf(links[i].hashCode));
      }
      buckets.SetFilter(bucket, filter);
      if (head < 0) return buckets.Set(bucket, -1, 0, -1, 0, 0);
      const std::int32_t second = links[head].next;
      std::uint64_t rest = 0;
      if (second >= 0) {
        for (std::int32_t i = links[second].next; i >= 0; i = links[i].next) {
          rest |= Heads::ProbeOf(links[i].hashCode).bit;
        }
      }
      buckets.Set(bucket, head, links[head].hashCode, second,
                  second >= 0 ? links[second].hashCode : 0, rest);
    } else {
      buckets.Set(bucket, head, 0, -1, 0, 0);
    }
  }

  template <class K, class V>
  void Insert(K&& key, V&& value, bool add) {
    if (IsAbsent(key)) throw ArgumentNullException("key");
    if (buckets.empty()) Initialize(HashHelpers::GetPrime(0));
    const IEqualityComparer<TKey>& cmp = Comparer();
    if (detail::IsDefaultComparer(cmp)) [[likely]] {
      InsertWith(static_cast<const DefaultCmp&>(cmp), std::forward<K>(key), std::forward<V>(value),
                 add);
    } else {
      InsertOther(cmp, key, value, add);
    }
  }
  [[gnu::noinline]] void InsertOther(const IEqualityComparer<TKey>& cmp, detail::ColdArg<TKey> key,
                                     detail::ColdArg<TValue> value, bool add) {
    InsertWith(cmp, key, value, add);
  }

  template <class Cmp, class K, class V>
  void InsertWith(const Cmp& cmp, K&& key, V&& value, bool add) {
    const std::int32_t hash = HashOf(cmp, key);
    std::uint32_t bucket = BucketOf(hash);
    if (const int i = FindInBucket(cmp, bucket, hash, key); i >= 0) {
      if (add) throw ArgumentException(SR::Argument_AddingDuplicate);
      slots[i].value = std::forward<V>(value);
      detail::Bump(version);
      return;
    }
    const bool reuse = freeCount > 0;
    if (!reuse && count == static_cast<std::int32_t>(buckets.size())) {
      Resize();
      bucket = BucketOf(hash);
    }
    const std::int32_t index = reuse ? freeList : count;
    // Fill first, link after: a throwing copy leaves the map as it was.
    slots[index].key = std::forward<K>(key);
    try {
      slots[index].value = std::forward<V>(value);
    } catch (...) {
      slots[index].key = TKey{};
      throw;
    }
    if (reuse) {
      freeList = links[index].next;
      --freeCount;
    } else {
      ++count;
    }
    PushHead(bucket, index, hash);
    detail::Bump(version);
  }

  // Adds an entry known to be new, with its hash already taken (trimming).
  template <class K, class V>
  void Append(std::int32_t hash, K&& key, V&& value) {
    const std::uint32_t bucket = BucketOf(hash);
    slots[count].key = std::forward<K>(key);
    slots[count].value = std::forward<V>(value);
    PushHead(bucket, count, hash);
    ++count;
  }

  // Grows to ExpandPrime(count); stored hashes are reused and the free list survives.
  void Resize() {
    const std::int32_t newSize = HashHelpers::ExpandPrime(count);
    const auto n = static_cast<std::size_t>(newSize);
    SlotArray<Link> newLinks(n);
    SlotArray<Slot> newSlots(n);
    for (std::int32_t i = 0; i < count; ++i) {
      newLinks[i] = links[i];
      newSlots[i].key = std::move_if_noexcept(slots[i].key);
      newSlots[i].value = std::move_if_noexcept(slots[i].value);
    }
    buckets = Heads(n);
    links = std::move(newLinks);
    slots = std::move(newSlots);
    for (std::int32_t i = 0; i < count; ++i) {
      if (links[i].hashCode >= 0) PushHead(BucketOf(links[i].hashCode), i, links[i].hashCode);
    }
  }

  [[gnu::noinline]] bool RemoveOther(const IEqualityComparer<TKey>& cmp,
                                     detail::ColdArg<TKey> key) {
    return RemoveWith(cmp, key);
  }
  template <class Cmp>
  bool RemoveWith(const Cmp& cmp, const TKey& key) {
    if (buckets.empty()) return false;
    const std::int32_t hash = HashOf(cmp, key);
    const std::uint32_t bucket = BucketOf(hash);
    if constexpr (Heads::kSieved) {
      if (!buckets.Admits(bucket, hash)) return false;
    }
    const std::int32_t head = buckets.Head(bucket);
    for (std::int32_t last = -1, i = head; i >= 0; last = i, i = links[i].next) {
      if (links[i].hashCode != hash || !cmp.Equals(slots[i].key, key)) continue;
      if (last >= 0) links[last].next = links[i].next;
      SetHead(bucket, last < 0 ? links[i].next : head);
      links[i].hashCode = -1;
      links[i].next = freeList;
      slots[i].key = TKey{};
      slots[i].value = TValue{};
      freeList = i;
      ++freeCount;
      detail::Bump(version);
      return true;
    }
    return false;
  }

  template <class F>
  void ForEachLive(F&& f) const {
    for (std::int32_t i = 0; i < count; ++i) {
      if (links[i].hashCode >= 0) f(i);
    }
  }

  // Checks shared by the map's and the views' copies, in the order callers rely on.
  static void CheckCopyRange(std::size_t length, int index, int needed) {
    if (index < 0 || static_cast<std::size_t>(index) > length) {
      throw ArgumentOutOfRangeException("index", index, SR::ArgumentOutOfRange_Index);
    }
    if (length - static_cast<std::size_t>(index) < static_cast<std::size_t>(needed)) {
      throw ArgumentException(SR::Arg_ArrayPlusOffTooSmall);
    }
  }
  void CheckCopyRange(std::size_t length, int index) const {
    CheckCopyRange(length, index, Count());
  }
  static void CheckUntypedCopyTarget(const DynamicArray* array, int index, int needed) {
    if (!array) throw ArgumentNullException("array");
    if (array->Rank() != 1) throw ArgumentException(SR::Arg_RankMultiDimNotSupported, "array");
    if (array->GetLowerBound(0) != 0) throw ArgumentException(SR::Arg_NonZeroLowerBound, "array");
    CheckCopyRange(static_cast<std::size_t>(array->Length()), index, needed);
  }

  static const TKey* UntypedKey(const std::any& key) {
    if (IsAbsentAny(key)) throw ArgumentNullException("key");
    const TKey* k = std::any_cast<TKey>(&key);
    if (k && IsAbsent(*k)) throw ArgumentNullException("key");
    return k;
  }
  static const TKey* CheckedUntypedKey(const std::any& key) {
    const TKey* k = UntypedKey(key);
    if (!k) throw ArgumentException(SR::Arg_WrongType, "key");
    return k;
  }
  static TValue CheckedUntypedValue(const std::any& value) {
    if (IsAbsentAny(value)) {
      if constexpr (kAdmitsAbsence<TValue>) {
        return TValue{};
      } else {
        throw ArgumentNullException("value");
      }
    }
    const TValue* v = std::any_cast<TValue>(&value);
    if (!v) throw ArgumentException(SR::Arg_WrongType, "value");
    return *v;
  }

  void CopyStored(const SerializableDictionary& other) {
    buckets = other.buckets;
    count = other.count;
    links = other.links;
    slots = other.slots;
    freeCount = other.freeCount;
    freeList = other.freeList;
  }
  // Takes other's stored state; other is left an empty map without buckets, and enumerators
  // of both notice the change.
  void TakeStored(SerializableDictionary& other) noexcept {
    buckets = std::move(other.buckets);
    count = std::exchange(other.count, 0);
    links = std::move(other.links);
    slots = std::move(other.slots);
    freeCount = std::exchange(other.freeCount, 0);
    freeList = std::exchange(other.freeList, -1);
    detail::Bump(version);
    detail::Bump(other.version);
  }

  // The stored form's four entry arrays, apart.
  struct StoredColumns {
    SlotArray<std::int32_t> heads, hashes, next;
    SlotArray<TKey> keys;
    SlotArray<TValue> values;
  };
  StoredColumns Columns() const {
    const std::size_t n = links.size();
    StoredColumns c{buckets.Slots(), SlotArray<std::int32_t>(n), SlotArray<std::int32_t>(n),
                    SlotArray<TKey>(n), SlotArray<TValue>(n)};
    for (std::size_t i = 0; i < n; ++i) {
      c.hashes[i] = links[i].hashCode;
      c.next[i] = links[i].next;
      c.keys[i] = slots[i].key;
      c.values[i] = slots[i].value;
    }
    return c;
  }
  // Lengths and chains already checked sound.
  void SetColumns(StoredColumns& c) {
    const std::size_t n = c.hashes.size();
    links = SlotArray<Link>(n);
    slots = SlotArray<Slot>(n);
    buckets = Heads(n);
    for (std::size_t i = 0; i < n; ++i) {
      links[i] = Link{c.hashes[i], c.next[i]};
      slots[i].key = std::move(c.keys[i]);
      slots[i].value = std::move(c.values[i]);
    }
    for (std::size_t b = 0; b < n; ++b) SetHead(static_cast<std::uint32_t>(b), c.heads[b]);
  }

  [[noreturn]] static void Corrupt(const std::string& what) {
    throw InvalidStoredFormException(detail::JoinText({"SerializableDictionary: ", what}));
  }
  template <class BasicJson, class T>
  static void ReadStored(const BasicJson& j, const char* name, T& field) {
    auto it = j.find(name);
    if (it == j.end()) return;
    try {
      detail::ReadCell(*it, field);
    } catch (const std::exception& e) {
      Corrupt(detail::JoinText({name, ": ", e.what()}));
    }
  }
  // Restored slots must be sound, every stored hash must be this map's hash of its key (or
  // lookups would miss keys that are there) and no key may be held twice.
  // s gets c's columns once their lengths and chains are known sound.
  void CheckRestored(SerializableDictionary& s, StoredColumns& c) const {
    const detail::StoredSlots stored{c.heads, c.hashes, c.next, c.keys.size(), c.values.size()};
    if (std::string e = detail::CheckDictionarySlots(stored, s.count, s.freeCount, s.freeList);
        !e.empty()) {
      Corrupt(e);
    }
    s.SetColumns(c);
    WithComparer([&](const auto& cmp) {
      for (std::int32_t i = 0; i < s.count; ++i) {
        if (s.links[i].hashCode < 0) continue;
        if (IsAbsent(s.slots[i].key))
          Corrupt(detail::JoinText({"entriesKey[", std::to_string(i), "] is absent"}));
        if (HashOf(cmp, s.slots[i].key) != s.links[i].hashCode) {
          Corrupt(detail::JoinText(
              {"entriesHashCode[", std::to_string(i), "] is not the hash of its key"}));
        }
      }
      // A key held twice would survive its own removal.
      for (std::int32_t i = 0; i < s.count; ++i) {
        if (s.links[i].hashCode >= 0 && s.FindEntryWith(cmp, s.slots[i].key) != i) {
          Corrupt(detail::JoinText(
              {"entriesKey[", std::to_string(i), "] is held by another slot too"}));
        }
      }
    });
  }

  // Stored (as heads; see SievedHeads).
  using Heads =
      std::conditional_t<std::is_integral_v<TKey> || std::is_enum_v<TKey>, PlainHeads, SievedHeads>;
  Heads buckets;
  std::int32_t count = 0;
  // The stored entries* arrays, laid out for lookups: a chain walk reads a slot's hash code
  // and next link from one place, and a hit finds its key and value side by side.
  struct Link {
    std::int32_t hashCode = 0;
    std::int32_t next = 0;
  };
  struct Slot {
    TKey key{};
    TValue value{};
  };
  SlotArray<Link> links;
  SlotArray<Slot> slots;
  std::int32_t freeCount = 0;
  std::int32_t freeList = -1;
  // Not stored.
  std::int32_t version = 0;
  mutable std::unique_ptr<KeyCollection> keys;
  mutable std::unique_ptr<ValueCollection> values;
  mutable std::atomic<std::mutex*> _syncRoot{nullptr};
};

}  // namespace corvane

#include "framework/collections/dictionary_enumerator.h"
#include "framework/collections/dictionary_views.h"
