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
    return entriesValue[i];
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
      if (entriesHashCode[i] < 0) continue;
      if (absent ? IsAbsent(entriesValue[i]) : entriesValue[i] == value) return true;
    }
    return false;
  }
  // Found: the stored value and true; otherwise the default value and false.
  bool TryGetValue(const TKey& key, TValue& value) const {
    const int i = FindEntry(key);
    if (i >= 0) {
      value = entriesValue[i];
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
    std::fill(buckets.begin(), buckets.end(), -1);
    for (std::int32_t i = 0; i < count; ++i) {
      entriesHashCode[i] = 0;
      entriesNext[i] = 0;
      entriesKey[i] = TKey{};
      entriesValue[i] = TValue{};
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
      if (entriesHashCode[i] >= 0) {
        trimmed.Append(entriesHashCode[i], std::move_if_noexcept(entriesKey[i]),
                       std::move_if_noexcept(entriesValue[i]));
      }
    }
    const bool moved = freeCount > 0;
    buckets = std::move(trimmed.buckets);
    count = trimmed.count;
    entriesHashCode = std::move(trimmed.entriesHashCode);
    entriesNext = std::move(trimmed.entriesNext);
    entriesKey = std::move(trimmed.entriesKey);
    entriesValue = std::move(trimmed.entriesValue);
    freeCount = trimmed.freeCount;
    freeList = trimmed.freeList;
    if (moved) detail::Bump(version);
  }

  // Copies the live pairs in slot order to array from index on.
  void CopyTo(std::span<Pair> array, int index) const {
    CheckCopyRange(array.size(), index);
    for (std::int32_t i = 0; i < count; ++i) {
      if (entriesHashCode[i] >= 0) array[index++] = Pair{entriesKey[i], entriesValue[i]};
    }
  }
  // Pair arrays get pairs, DictionaryEntry arrays entries, std::any arrays boxed pairs.
  void CopyTo(DynamicArray* array, int index) const final {
    CheckUntypedCopyTarget(array, index, Count());
    const std::type_index type = array->ElementType();
    if (type == typeid(Pair) || type == typeid(std::any)) {
      ForEachLive([&](std::int32_t i) {
        array->SetValue(index++, Pair{entriesKey[i], entriesValue[i]});
      });
    } else if (type == typeid(DictionaryEntry)) {
      ForEachLive([&](std::int32_t i) {
        array->SetValue(index++, DictionaryEntry{entriesKey[i], entriesValue[i]});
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
    return i >= 0 && entriesValue[i] == pair.Value;
  }
  bool Remove(const Pair& pair) { return Contains(pair) && Remove(pair.Key); }
  bool IsReadOnly() const final { return false; }

  // Untyped operations.
  std::any GetAny(const std::any& key) const final {
    const TKey* k = UntypedKey(key);
    if (k) {
      const int i = FindEntry(*k);
      if (i >= 0) return std::any(entriesValue[i]);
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
    j["entriesHashCode"] = d.entriesHashCode;
    j["entriesNext"] = d.entriesNext;
    j["entriesKey"] = d.entriesKey;
    j["entriesValue"] = d.entriesValue;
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
    ReadStored(j, "buckets", s.buckets);
    ReadStored(j, "count", s.count);
    ReadStored(j, "entriesHashCode", s.entriesHashCode);
    ReadStored(j, "entriesNext", s.entriesNext);
    ReadStored(j, "entriesKey", s.entriesKey);
    ReadStored(j, "entriesValue", s.entriesValue);
    ReadStored(j, "freeCount", s.freeCount);
    ReadStored(j, "freeList", s.freeList);
    d.CheckRestored(s);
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
    buckets = BucketArray(n, -1);
    entriesHashCode = SlotArray<std::int32_t>(n);
    entriesNext = SlotArray<std::int32_t>(n);
    entriesKey = SlotArray<TKey>(n);
    entriesValue = SlotArray<TValue>(n);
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
    for (std::int32_t i = buckets[BucketOf(hash)]; i >= 0; i = entriesNext[i]) {
      if (detail::SlotMatches(cmp, entriesHashCode[i], entriesKey[i], hash, key)) return i;
    }
    return -1;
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
    for (std::int32_t i = buckets[bucket]; i >= 0; i = entriesNext[i]) {
      if (detail::SlotMatches(cmp, entriesHashCode[i], entriesKey[i], hash, key)) {
        if (add) throw ArgumentException(SR::Argument_AddingDuplicate);
        entriesValue[i] = std::forward<V>(value);
        detail::Bump(version);
        return;
      }
    }
    const bool reuse = freeCount > 0;
    if (!reuse && count == static_cast<std::int32_t>(buckets.size())) {
      Resize();
      bucket = BucketOf(hash);
    }
    const std::int32_t index = reuse ? freeList : count;
    // Fill first, link after: a throwing copy leaves the map as it was.
    entriesKey[index] = std::forward<K>(key);
    try {
      entriesValue[index] = std::forward<V>(value);
    } catch (...) {
      entriesKey[index] = TKey{};
      throw;
    }
    if (reuse) {
      freeList = entriesNext[index];
      --freeCount;
    } else {
      ++count;
    }
    entriesHashCode[index] = hash;
    entriesNext[index] = buckets[bucket];
    buckets[bucket] = index;
    detail::Bump(version);
  }

  // Adds an entry known to be new, with its hash already taken (trimming).
  template <class K, class V>
  void Append(std::int32_t hash, K&& key, V&& value) {
    const std::uint32_t bucket = BucketOf(hash);
    entriesKey[count] = std::forward<K>(key);
    entriesValue[count] = std::forward<V>(value);
    entriesHashCode[count] = hash;
    entriesNext[count] = buckets[bucket];
    buckets[bucket] = count;
    ++count;
  }

  // Grows to ExpandPrime(count); stored hashes are reused and the free list survives.
  void Resize() {
    const std::int32_t newSize = HashHelpers::ExpandPrime(count);
    const auto n = static_cast<std::size_t>(newSize);
    BucketArray newBuckets(n, -1);
    SlotArray<std::int32_t> newHashes(n);
    SlotArray<std::int32_t> newNext(n);
    SlotArray<TKey> newKeys(n);
    SlotArray<TValue> newValues(n);
    for (std::int32_t i = 0; i < count; ++i) {
      newHashes[i] = entriesHashCode[i];
      newNext[i] = entriesNext[i];
      newKeys[i] = std::move_if_noexcept(entriesKey[i]);
      newValues[i] = std::move_if_noexcept(entriesValue[i]);
    }
    for (std::int32_t i = 0; i < count; ++i) {
      if (newHashes[i] >= 0) {
        const std::uint32_t bucket = newBuckets.BucketOf(newHashes[i]);
        newNext[i] = newBuckets[bucket];
        newBuckets[bucket] = i;
      }
    }
    buckets = std::move(newBuckets);
    entriesHashCode = std::move(newHashes);
    entriesNext = std::move(newNext);
    entriesKey = std::move(newKeys);
    entriesValue = std::move(newValues);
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
    for (std::int32_t last = -1, i = buckets[bucket]; i >= 0; last = i, i = entriesNext[i]) {
      if (entriesHashCode[i] != hash || !cmp.Equals(entriesKey[i], key)) continue;
      if (last < 0) {
        buckets[bucket] = entriesNext[i];
      } else {
        entriesNext[last] = entriesNext[i];
      }
      entriesHashCode[i] = -1;
      entriesNext[i] = freeList;
      entriesKey[i] = TKey{};
      entriesValue[i] = TValue{};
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
      if (entriesHashCode[i] >= 0) f(i);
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
    entriesHashCode = other.entriesHashCode;
    entriesNext = other.entriesNext;
    entriesKey = other.entriesKey;
    entriesValue = other.entriesValue;
    freeCount = other.freeCount;
    freeList = other.freeList;
  }
  // Takes other's stored state; other is left an empty map without buckets, and enumerators
  // of both notice the change.
  void TakeStored(SerializableDictionary& other) noexcept {
    buckets = std::move(other.buckets);
    count = std::exchange(other.count, 0);
    entriesHashCode = std::move(other.entriesHashCode);
    entriesNext = std::move(other.entriesNext);
    entriesKey = std::move(other.entriesKey);
    entriesValue = std::move(other.entriesValue);
    freeCount = std::exchange(other.freeCount, 0);
    freeList = std::exchange(other.freeList, -1);
    detail::Bump(version);
    detail::Bump(other.version);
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
  void CheckRestored(const SerializableDictionary& s) const {
    const detail::StoredSlots slots{s.buckets, s.entriesHashCode, s.entriesNext,
                                    s.entriesKey.size(), s.entriesValue.size()};
    if (std::string e = detail::CheckDictionarySlots(slots, s.count, s.freeCount, s.freeList);
        !e.empty()) {
      Corrupt(e);
    }
    WithComparer([&](const auto& cmp) {
      for (std::int32_t i = 0; i < s.count; ++i) {
        if (s.entriesHashCode[i] < 0) continue;
        if (IsAbsent(s.entriesKey[i]))
          Corrupt(detail::JoinText({"entriesKey[", std::to_string(i), "] is absent"}));
        if (HashOf(cmp, s.entriesKey[i]) != s.entriesHashCode[i]) {
          Corrupt(detail::JoinText(
              {"entriesHashCode[", std::to_string(i), "] is not the hash of its key"}));
        }
      }
      // A key held twice would survive its own removal.
      for (std::int32_t i = 0; i < s.count; ++i) {
        if (s.entriesHashCode[i] >= 0 && s.FindEntryWith(cmp, s.entriesKey[i]) != i) {
          Corrupt(detail::JoinText(
              {"entriesKey[", std::to_string(i), "] is held by another slot too"}));
        }
      }
    });
  }

  // Stored.
  BucketArray buckets;
  std::int32_t count = 0;
  SlotArray<std::int32_t> entriesHashCode;
  SlotArray<std::int32_t> entriesNext;
  SlotArray<TKey> entriesKey;
  SlotArray<TValue> entriesValue;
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
