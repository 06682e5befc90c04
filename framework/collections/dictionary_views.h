// dictionary_views.h: the dictionary's live key and value views and the debugging views.
// Included by serializable_dictionary.h.
#pragma once

#include "framework/collections/serializable_dictionary.h"

namespace corvane {

// The keys or the values in slot order, always current; a view cannot change the map. The
// two differ only in the field they read, how Contains asks the map and the refusal's text.
template <class TKey, class TValue>
template <class T, bool OfKeys>
class SerializableDictionary<TKey, TValue>::EntryView : public IUntypedCollection {
 public:
  using DebugView = std::conditional_t<OfKeys, DictionaryKeyCollectionDebugView<TKey, TValue>,
                                       DictionaryValueCollectionDebugView<TKey, TValue>>;

  // Walks the view; fails once the dictionary changed.
  class Enumerator {
   public:
    // Slots with a negative hashCode hold no live entry and are passed over. With count 3 and slot
    // 1 vacant, the calls yield slot 0, then slot 2, then false.
    bool MoveNext() {
      CheckVersion();
      while (index < dictionary->count) {
        // Advanced before the return, so index stays one past the current slot and 0 can only mean
        // that the walk has not started.
        const std::int32_t i = index++;
        if (dictionary->links[i].hashCode >= 0) {
          current = At(dictionary, i);
          return true;
        }
      }
      // Marks the end apart from standing on the last slot: with count 3, the last slot leaves
      // index at 3 and the end sets it to 4. Further calls skip the loop and return false again.
      index = dictionary->count + 1;
      current = T{};
      return false;
    }
    const T& Current() const noexcept { return current; }
    // Stricter than Current(), which hands back a default T before the first step and after the
    // end, where this throws.
    std::any CurrentAny() const {
      if (index == 0 || index == dictionary->count + 1) {
        throw InvalidOperationException(SR::InvalidOperation_EnumOpCantHappen);
      }
      return current;
    }
    // The remembered version is not renewed, so Reset cannot revive an enumerator after the map
    // changed; a new one must be taken.
    void Reset() {
      CheckVersion();
      index = 0;
      current = T{};
    }

   private:
    friend class EntryView;
    // Remembers the version at creation; every later MoveNext and Reset compares it with the
    // map's.
    explicit Enumerator(const SerializableDictionary* d) : dictionary(d), version(d->version) {}
    void CheckVersion() const {
      if (version != dictionary->version) {
        throw InvalidOperationException(SR::InvalidOperation_EnumFailedVersion);
      }
    }

    const SerializableDictionary* dictionary;
    std::int32_t index = 0;
    std::int32_t version;
    T current{};
  };

  // Refusing null here lets the other members use the pointer unchecked. The view does not own the
  // dictionary and must not outlive it.
  explicit EntryView(const SerializableDictionary* d) : dictionary(d) {
    if (!d) throw ArgumentNullException("dictionary");
  }

  int Count() const final { return dictionary->Count(); }
  bool Contains(const T& item) const {
    // Decided at compile time: the branch not taken is never instantiated, so a T that fits only
    // one of the two look-ups still compiles.
    if constexpr (OfKeys) {
      return dictionary->ContainsKey(item);
    } else {
      return dictionary->ContainsValue(item);
    }
  }
  void CopyTo(std::span<T> array, int index) const {
    // Must come first, since the writes below are unchecked. With index 2 and three live entries,
    // elements 2, 3 and 4 are written and the rest are left alone.
    dictionary->CheckCopyRange(array.size(), index);
    dictionary->ForEachLive([&](std::int32_t i) { array[index++] = At(dictionary, i); });
  }
  // Arrays of the element type and std::any arrays can take the elements.
  void CopyTo(DynamicArray* array, int index) const final {
    CheckUntypedCopyTarget(array, index, Count());
    const std::type_index type = array->ElementType();
    // The match is exact, with no conversion: an array of long is refused for int elements.
    // Testing before the copy leaves a refused array unwritten.
    if (type != typeid(T) && type != typeid(std::any)) {
      throw ArgumentException(SR::Argument_InvalidArrayType, "array");
    }
    dictionary->ForEachLive([&](std::int32_t i) { array->SetValue(index++, At(dictionary, i)); });
  }
  Enumerator GetEnumerator() const { return Enumerator(dictionary); }
  // Every call starts a new walk from slot 0, bound to the map's version at that moment, so
  // changing the map inside a range-for makes the next step throw.
  EnumeratorIterator<Enumerator> begin() const {
    return EnumeratorIterator<Enumerator>(GetEnumerator());
  }
  std::default_sentinel_t end() const { return {}; }

  bool IsReadOnly() const { return true; }
  [[noreturn]] void Add(const T&) { throw NotSupportedException(kRefusal); }
  [[noreturn]] bool Remove(const T&) { throw NotSupportedException(kRefusal); }
  [[noreturn]] void Clear() { throw NotSupportedException(kRefusal); }
  bool IsSynchronized() const final { return false; }
  // The dictionary's own mutex, so code locking a view and code locking the map exclude each
  // other. Nothing here locks it; callers do.
  std::mutex& SyncRoot() const final { return dictionary->SyncRoot(); }

 private:
  static constexpr auto kRefusal =
      OfKeys ? SR::NotSupported_KeyCollectionSet : SR::NotSupported_ValueCollectionSet;
  // The reference points into the slot storage and i must be a slot in use; the callers above copy
  // from it at once rather than keep it.
  static const T& At(const SerializableDictionary* d, std::int32_t i) {
    if constexpr (OfKeys) {
      return d->slots[i].key;
    } else {
      return d->slots[i].value;
    }
  }

  const SerializableDictionary* dictionary;
};

template <class TKey, class TValue>
class SerializableDictionary<TKey, TValue>::KeyCollection : public EntryView<TKey, true> {
 public:
  using EntryView<TKey, true>::EntryView;
};

// A class of its own rather than an alias; the inherited constructor brings the null check with
// it.
template <class TKey, class TValue>
class SerializableDictionary<TKey, TValue>::ValueCollection : public EntryView<TValue, false> {
 public:
  using EntryView<TValue, false>::EntryView;
};

// What a debugger shows for a map: a snapshot of its pairs in slot order.
template <class TKey, class TValue>
class IDictionaryDebugView {
 public:
  explicit IDictionaryDebugView(const SerializableDictionary<TKey, TValue>* dictionary)
      : _dict(dictionary) {
    if (!dictionary) throw ArgumentNullException("dictionary");
  }
  // The array has exactly Count() elements, so the copy starts at 0 and fills it. The pairs are
  // copies, which later changes to the map do not touch.
  SlotArray<KeyValuePair<TKey, TValue>> Items() const {
    SlotArray<KeyValuePair<TKey, TValue>> items(static_cast<std::size_t>(_dict->Count()));
    _dict->CopyTo(std::span(items.data(), items.size()), 0);
    return items;
  }

 private:
  const SerializableDictionary<TKey, TValue>* _dict;
};

// What a debugger shows for a key or value view: a snapshot of its elements.
template <class Collection, class T>
class CollectionDebugView {
 public:
  // Keeps only a pointer, so the view must live as long as this object; the elements are read when
  // Items() is called, not here.
  explicit CollectionDebugView(const Collection* collection) : _collection(collection) {
    if (!collection) throw ArgumentNullException("collection");
  }
  // Asks of Collection only Count() and the span form of CopyTo, which is why one template serves
  // both keys and values.
  SlotArray<T> Items() const {
    SlotArray<T> items(static_cast<std::size_t>(_collection->Count()));
    _collection->CopyTo(std::span(items.data(), items.size()), 0);
    return items;
  }

 private:
  const Collection* _collection;
};

// Fixes the collection type so that only the key and value types remain as parameters, the form in
// which EntryView's DebugView names it.
template <class TKey, class TValue>
class DictionaryKeyCollectionDebugView
    : public CollectionDebugView<typename SerializableDictionary<TKey, TValue>::KeyCollection,
                                 TKey> {
 public:
  using CollectionDebugView<typename SerializableDictionary<TKey, TValue>::KeyCollection,
                            TKey>::CollectionDebugView;
};

template <class TKey, class TValue>
class DictionaryValueCollectionDebugView
    : public CollectionDebugView<typename SerializableDictionary<TKey, TValue>::ValueCollection,
                                 TValue> {
 public:
  using CollectionDebugView<typename SerializableDictionary<TKey, TValue>::ValueCollection,
                            TValue>::CollectionDebugView;
};

}  // namespace corvane
