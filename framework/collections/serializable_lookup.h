// serializable_lookup.h: a multi-map whose whole state is plain arrays and counters, so the
// engine's object serializer stores it with its owner and hands it back ready to use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/collections/collection_errors.h"
#include "framework/collections/enumerator_iterator.h"
#include "framework/collections/hash_helpers.h"
#include "framework/collections/key_traits.h"
#include "framework/collections/slot_array.h"
#include "framework/collections/sr.h"
#include "framework/collections/stored_form_check.h"

namespace corvane {

// Each key carries any number of values in the order they were added. Pairs are never removed
// one by one, so slots 0..count-1 are all in use and every chain runs newest first.
template <class TKey, class TElement>
class SerializableLookup {
 public:
  class LookupCollection;
  class Grouping;
  class GroupEnumerator;

  SerializableLookup() : SerializableLookup(0, false) {}
  // Capacity is the first table prime >= initialCapacity; negative raises.
  explicit SerializableLookup(std::int32_t initialCapacity)
      : SerializableLookup(initialCapacity, false) {}
  SerializableLookup(const SerializableLookup& other) { CopyStored(other); }
  SerializableLookup(SerializableLookup&& other) noexcept { TakeStored(other); }
  SerializableLookup& operator=(const SerializableLookup& other) {
    if (this != &other) {
      SerializableLookup copy(other);
      TakeStored(copy);
    }
    return *this;
  }
  SerializableLookup& operator=(SerializableLookup&& other) noexcept {
    if (this != &other) TakeStored(other);
    return *this;
  }
  virtual ~SerializableLookup() = default;

  // Key equality and hash; a derived lookup may use its own.
  virtual const IEqualityComparer<TKey>& Comparer() const {
    return EqualityComparer<TKey>::Default();
  }

  // The number of stored pairs, not of distinct keys.
  int Count() const noexcept { return count; }
  int Capacity() const noexcept { return static_cast<int>(buckets.size()); }

  // Appends the pair, even when the key or the very pair is already present.
  void Add(const TKey& key, const TElement& value) { Insert(key, value); }
  void Add(TKey&& key, TElement&& value) { Insert(std::move(key), std::move(value)); }

  bool Contains(const TKey& key) const { return FindNewest(key) >= 0; }
  // The value of the newest pair with the key and true; otherwise the default value and false.
  bool TryGetValue(const TKey& key, TElement& value) const {
    const std::int32_t i = FindNewest(key);
    if (i >= 0) {
      value = entriesValue[i];
      return true;
    }
    value = TElement{};
    return false;
  }

  // A snapshot of the key's values, oldest first; empty for an unknown key.
  LookupCollection operator[](const TKey& key) const {
    if (IsAbsent(key)) throw ArgumentNullException("key");
    auto slots = std::make_shared<std::vector<std::int32_t>>();
    if (!buckets.empty()) {
      WithComparer([&](const auto& cmp) {
        const std::int32_t hash = detail::PositiveHash(cmp, key);
        for (std::int32_t i = buckets[BucketOf(hash)]; i >= 0; i = entriesNext[i]) {
          if (detail::SlotMatches(cmp, entriesHashCode[i], entriesKey[i], hash, key))
            slots->push_back(i);
        }
      });
      std::reverse(slots->begin(), slots->end());
    }
    return LookupCollection(this, std::move(slots));
  }

  // One Grouping per distinct key, in the order of each key's first insertion.
  GroupEnumerator GetEnumerator() const { return GroupEnumerator(this); }
  EnumeratorIterator<GroupEnumerator> begin() const {
    return EnumeratorIterator<GroupEnumerator>(GetEnumerator());
  }
  std::default_sentinel_t end() const { return {}; }

  // Empties the lookup and keeps its capacity; an unused lookup (count 0) is left alone.
  void Clear() {
    if (count <= 0) return;
    std::fill(buckets.begin(), buckets.end(), -1);
    for (std::int32_t i = 0; i < count; ++i) {
      entriesHashCode[i] = 0;
      entriesNext[i] = 0;
      entriesKey[i] = TKey{};
      entriesValue[i] = TElement{};
    }
    count = 0;
    detail::Bump(version);
  }

  // Shrinks the capacity to exactly Count and regroups the pairs: all pairs of the first key,
  // oldest first, then those of the second key, and so on. Snapshots are invalidated only when
  // some pair changes slot, since their slot lists would then name other keys' values.
  void TrimExcess() {
    std::vector<std::int32_t> order;  // old slots in their new order
    order.reserve(static_cast<std::size_t>(count));
    WithComparer([&](const auto& cmp) {
      SeenKeys seen(this);
      for (std::int32_t i = 0; i < count; ++i) {
        if (!seen.Insert(entriesHashCode[i], entriesKey[i])) continue;
        const std::size_t first = order.size();
        for (std::int32_t j = buckets[BucketOf(entriesHashCode[i])]; j >= 0; j = entriesNext[j]) {
          if (entriesHashCode[j] == entriesHashCode[i] &&
              cmp.Equals(entriesKey[j], entriesKey[i])) {
            order.push_back(j);
          }
        }
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(first), order.end());
      }
    });
    SerializableLookup trimmed(count, true);
    bool moved = false;
    for (std::int32_t slot : order) {
      moved = moved || slot != trimmed.count;
      trimmed.Append(entriesHashCode[slot], std::move_if_noexcept(entriesKey[slot]),
                     std::move_if_noexcept(entriesValue[slot]));
    }
    buckets = std::move(trimmed.buckets);
    count = trimmed.count;
    entriesHashCode = std::move(trimmed.entriesHashCode);
    entriesNext = std::move(trimmed.entriesNext);
    entriesKey = std::move(trimmed.entriesKey);
    entriesValue = std::move(trimmed.entriesValue);
    if (moved) detail::Bump(version);
  }

  // Stored form: the six stored fields, in this order.
  template <class BasicJson>
  friend void to_json(BasicJson& j, const SerializableLookup& l) {
    j = BasicJson::object();
    j["buckets"] = l.buckets;
    j["count"] = l.count;
    j["entriesHashCode"] = l.entriesHashCode;
    j["entriesNext"] = l.entriesNext;
    j["entriesKey"] = l.entriesKey;
    j["entriesValue"] = l.entriesValue;
  }
  // Fields missing from j keep their current value. The result is checked before it replaces
  // l's state; inconsistent data raises InvalidStoredFormException and leaves l unchanged.
  template <class BasicJson>
  friend void from_json(const BasicJson& j, SerializableLookup& l) {
    if (!j.is_object()) Corrupt(detail::JoinText({"expected an object, found ", j.type_name()}));
    SerializableLookup s;
    s.CopyStored(l);
    ReadStored(j, "buckets", s.buckets);
    ReadStored(j, "count", s.count);
    ReadStored(j, "entriesHashCode", s.entriesHashCode);
    ReadStored(j, "entriesNext", s.entriesNext);
    ReadStored(j, "entriesKey", s.entriesKey);
    ReadStored(j, "entriesValue", s.entriesValue);
    l.CheckRestored(s);
    l.TakeStored(s);  // counts as a change for l's snapshots
  }

 private:
  SerializableLookup(std::int32_t staticCapacity, bool forceSize) {
    Initialize(forceSize ? staticCapacity : HashHelpers::GetPrime(staticCapacity));
  }

  void Initialize(std::int32_t capacity) {
    const auto n = static_cast<std::size_t>(capacity);
    buckets = BucketArray(n, -1);
    entriesHashCode = SlotArray<std::int32_t>(n);
    entriesNext = SlotArray<std::int32_t>(n, -1);
    entriesKey = SlotArray<TKey>(n);
    entriesValue = SlotArray<TElement>(n);
  }

  std::uint32_t BucketOf(std::int32_t hash) const noexcept { return buckets.BucketOf(hash); }
  template <class F>
  decltype(auto) WithComparer(F&& f) const {
    return detail::WithComparer(Comparer(), std::forward<F>(f));
  }

  // The hot operations call the default comparer's code directly and keep other comparers on
  // a separate, out-of-line path.
  using DefaultCmp = DefaultEqualityComparer<TKey>;

  // The slot of the newest pair with the key, or -1.
  std::int32_t FindNewest(const TKey& key) const {
    if (IsAbsent(key)) throw ArgumentNullException("key");
    if (buckets.empty()) return -1;
    const IEqualityComparer<TKey>& cmp = Comparer();
    if (detail::IsDefaultComparer(cmp)) [[likely]] {
      return FindNewestWith(static_cast<const DefaultCmp&>(cmp), key);
    }
    return FindNewestOther(cmp, key);
  }
  [[gnu::noinline]] std::int32_t FindNewestOther(const IEqualityComparer<TKey>& cmp,
                                                 detail::ColdArg<TKey> key) const {
    return FindNewestWith(cmp, key);
  }
  template <class Cmp>
  std::int32_t FindNewestWith(const Cmp& cmp, const TKey& key) const {
    const std::int32_t hash = detail::PositiveHash(cmp, key);
    for (std::int32_t i = buckets[BucketOf(hash)]; i >= 0; i = entriesNext[i]) {
      if (detail::SlotMatches(cmp, entriesHashCode[i], entriesKey[i], hash, key)) return i;
    }
    return -1;
  }

  template <class K, class V>
  void Insert(K&& key, V&& value) {
    if (IsAbsent(key)) throw ArgumentNullException("key");
    if (buckets.empty()) Initialize(HashHelpers::GetPrime(0));
    const IEqualityComparer<TKey>& cmp = Comparer();
    const std::int32_t hash = detail::IsDefaultComparer(cmp)
                                  ? detail::PositiveHash(static_cast<const DefaultCmp&>(cmp), key)
                                  : HashOther(cmp, key);
    if (count == static_cast<std::int32_t>(buckets.size())) Resize();
    // Fill first, link after: a throwing copy leaves the lookup as it was.
    entriesKey[count] = std::forward<K>(key);
    try {
      entriesValue[count] = std::forward<V>(value);
    } catch (...) {
      entriesKey[count] = TKey{};
      throw;
    }
    Link(count, hash);
    ++count;
    detail::Bump(version);
  }
  [[gnu::noinline]] static std::int32_t HashOther(const IEqualityComparer<TKey>& cmp,
                                                  detail::ColdArg<TKey> key) {
    return detail::PositiveHash(cmp, key);
  }

  void Link(std::int32_t slot, std::int32_t hash) {
    const std::uint32_t bucket = BucketOf(hash);
    entriesHashCode[slot] = hash;
    entriesNext[slot] = buckets[bucket];
    buckets[bucket] = slot;
  }

  // Adds a pair at the next slot with its hash already taken (trimming).
  template <class K, class V>
  void Append(std::int32_t hash, K&& key, V&& value) {
    entriesKey[count] = std::forward<K>(key);
    entriesValue[count] = std::forward<V>(value);
    Link(count, hash);
    ++count;
  }

  // Grows to ExpandPrime(count): copies the slots and pushes them onto new chains in ascending
  // order, which keeps every chain newest first.
  void Resize() {
    const auto n = static_cast<std::size_t>(HashHelpers::ExpandPrime(count));
    SerializableLookup grown(static_cast<std::int32_t>(n), true);
    for (std::int32_t i = 0; i < count; ++i) {
      grown.Append(entriesHashCode[i], std::move_if_noexcept(entriesKey[i]),
                   std::move_if_noexcept(entriesValue[i]));
    }
    buckets = std::move(grown.buckets);
    entriesHashCode = std::move(grown.entriesHashCode);
    entriesNext = std::move(grown.entriesNext);
    entriesKey = std::move(grown.entriesKey);
    entriesValue = std::move(grown.entriesValue);
  }

  // Keys already met while walking the slots, held by copy so that the set stays sound even if
  // the lookup changes under a running group enumeration.
  class SeenKeys {
   public:
    explicit SeenKeys(const SerializableLookup* lookup)
        : set_(16, Hash{}, Equal{&lookup->Comparer()}) {}
    // True when the key was not seen before.
    bool Insert(std::int32_t hash, const TKey& key) {
      if (set_.find(Probe{hash, &key}) != set_.end()) return false;
      set_.insert(Seen{hash, key});
      return true;
    }

   private:
    struct Seen {
      std::int32_t hash;
      TKey key;
    };
    struct Probe {
      std::int32_t hash;
      const TKey* key;
    };
    struct Hash {
      using is_transparent = void;
      std::size_t operator()(const Seen& s) const noexcept {
        return static_cast<std::size_t>(s.hash);
      }
      std::size_t operator()(const Probe& p) const noexcept {
        return static_cast<std::size_t>(p.hash);
      }
    };
    struct Equal {
      using is_transparent = void;
      const IEqualityComparer<TKey>* cmp;
      bool Same(std::int32_t ha, const TKey& a, std::int32_t hb, const TKey& b) const {
        return ha == hb && cmp->Equals(a, b);
      }
      bool operator()(const Seen& a, const Seen& b) const {
        return Same(a.hash, a.key, b.hash, b.key);
      }
      bool operator()(const Seen& a, const Probe& b) const {
        return Same(a.hash, a.key, b.hash, *b.key);
      }
      bool operator()(const Probe& a, const Seen& b) const {
        return Same(a.hash, *a.key, b.hash, b.key);
      }
    };
    std::unordered_set<Seen, Hash, Equal> set_;
  };

  void CopyStored(const SerializableLookup& other) {
    buckets = other.buckets;
    count = other.count;
    entriesHashCode = other.entriesHashCode;
    entriesNext = other.entriesNext;
    entriesKey = other.entriesKey;
    entriesValue = other.entriesValue;
  }
  // Takes other's stored state; other is left an empty lookup without buckets, and snapshots of
  // both notice the change.
  void TakeStored(SerializableLookup& other) noexcept {
    buckets = std::move(other.buckets);
    count = std::exchange(other.count, 0);
    entriesHashCode = std::move(other.entriesHashCode);
    entriesNext = std::move(other.entriesNext);
    entriesKey = std::move(other.entriesKey);
    entriesValue = std::move(other.entriesValue);
    detail::Bump(version);
    detail::Bump(other.version);
  }

  [[noreturn]] static void Corrupt(const std::string& what) {
    throw InvalidStoredFormException(detail::JoinText({"SerializableLookup: ", what}));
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
  void CheckRestored(const SerializableLookup& s) const {
    const detail::StoredSlots slots{s.buckets, s.entriesHashCode, s.entriesNext,
                                    s.entriesKey.size(), s.entriesValue.size()};
    if (std::string e = detail::CheckLookupSlots(slots, s.count); !e.empty()) Corrupt(e);
    WithComparer([&](const auto& cmp) {
      for (std::int32_t i = 0; i < s.count; ++i) {
        if (IsAbsent(s.entriesKey[i]))
          Corrupt(detail::JoinText({"entriesKey[", std::to_string(i), "] is absent"}));
        if (detail::PositiveHash(cmp, s.entriesKey[i]) != s.entriesHashCode[i]) {
          Corrupt(detail::JoinText(
              {"entriesHashCode[", std::to_string(i), "] is not the hash of its key"}));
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
  SlotArray<TElement> entriesValue;
  // Not stored.
  std::int32_t version = 0;
};

// A snapshot of one key's values: the slots they occupied when it was taken, oldest first.
// Reading it after the lookup changed raises; its Count stays as taken.
template <class TKey, class TElement>
class SerializableLookup<TKey, TElement>::LookupCollection {
 public:
  // Walks the snapshot's values; fails once the lookup changed.
  class Enumerator {
   public:
    // Checks staleness before each value; having yielded them all it ends normally.
    bool MoveNext() {
      if (position >= indexes->size()) return false;
      CheckFresh(*lookup, version);
      current = &lookup->entriesValue[(*indexes)[position++]];
      return true;
    }
    const TElement& Current() const noexcept { return *current; }
    [[noreturn]] void Reset() { throw NotSupportedException(); }

   private:
    friend class LookupCollection;
    explicit Enumerator(const LookupCollection& c)
        : lookup(c.lookup), version(c.version), indexes(c.indexes) {}

    const SerializableLookup* lookup;
    std::int32_t version;
    std::shared_ptr<const std::vector<std::int32_t>> indexes;
    std::size_t position = 0;
    const TElement* current = nullptr;
  };

  int Count() const noexcept { return static_cast<int>(indexes->size()); }
  Enumerator GetEnumerator() const { return Enumerator(*this); }
  EnumeratorIterator<Enumerator> begin() const {
    return EnumeratorIterator<Enumerator>(GetEnumerator());
  }
  std::default_sentinel_t end() const { return {}; }

  bool Contains(const TElement& item) const {
    for (Enumerator e = GetEnumerator(); e.MoveNext();) {
      if (e.Current() == item) return true;
    }
    return false;
  }
  // Writes the values oldest first from arrayIndex on; a position outside array raises
  // IndexOutOfRangeException with the earlier values written.
  void CopyTo(std::span<TElement> array, int arrayIndex) const {
    CheckFresh(*lookup, version);
    std::int64_t position = arrayIndex;
    for (std::int32_t slot : *indexes) {
      if (position < 0 || position >= static_cast<std::int64_t>(array.size())) {
        throw IndexOutOfRangeException();
      }
      array[static_cast<std::size_t>(position++)] = lookup->entriesValue[slot];
    }
  }

  bool IsReadOnly() const noexcept { return true; }
  [[noreturn]] void Add(const TElement&) { throw NotSupportedException(); }
  [[noreturn]] bool Remove(const TElement&) { throw NotSupportedException(); }
  [[noreturn]] void Clear() { throw NotSupportedException(); }

 private:
  friend class SerializableLookup;
  LookupCollection(const SerializableLookup* l,
                   std::shared_ptr<const std::vector<std::int32_t>> slots)
      : lookup(l), version(l->version), indexes(std::move(slots)) {}

  static void CheckFresh(const SerializableLookup& l, std::int32_t taken) {
    if (l.version != taken) throw InvalidOperationException(SR::InvalidOperation_EnumFailedVersion);
  }

  const SerializableLookup* lookup;
  std::int32_t version;
  std::shared_ptr<const std::vector<std::int32_t>> indexes;
};

// One key's group. Enumerating it enumerates a new snapshot of the key's values.
template <class TKey, class TElement>
class SerializableLookup<TKey, TElement>::Grouping {
 public:
  const TKey& Key() const noexcept { return key; }
  typename LookupCollection::Enumerator GetEnumerator() const {
    return (*lookup)[key].GetEnumerator();
  }
  EnumeratorIterator<typename LookupCollection::Enumerator> begin() const {
    return EnumeratorIterator<typename LookupCollection::Enumerator>(GetEnumerator());
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  friend class GroupEnumerator;
  Grouping(const SerializableLookup* l, const TKey& k) : lookup(l), key(k) {}

  const SerializableLookup* lookup;
  TKey key;
};

// Walks the slots in order and yields a Grouping for each key not met before. It makes no
// staleness check of its own.
template <class TKey, class TElement>
class SerializableLookup<TKey, TElement>::GroupEnumerator {
 public:
  bool MoveNext() {
    while (index < lookup->count) {
      const std::int32_t i = index++;
      if (seen.Insert(lookup->entriesHashCode[i], lookup->entriesKey[i])) {
        current.emplace(Grouping(lookup, lookup->entriesKey[i]));
        return true;
      }
    }
    current.reset();
    return false;
  }
  const Grouping& Current() const { return *current; }
  [[noreturn]] void Reset() { throw NotSupportedException(); }

 private:
  friend class SerializableLookup;
  explicit GroupEnumerator(const SerializableLookup* l) : lookup(l), seen(l) {}

  const SerializableLookup* lookup;
  std::int32_t index = 0;
  SeenKeys seen;
  std::optional<Grouping> current;
};

}  // namespace corvane
