// dictionary_views.h: the dictionary's live key and value views and the debugging views.
// Included by serializable_dictionary.h.
#pragma once

#include "framework/collections/serializable_dictionary.h"

namespace corvane {

// The keys in slot order, always current; the view cannot change the map.
template <class TKey, class TValue>
class SerializableDictionary<TKey, TValue>::KeyCollection : public IUntypedCollection {
 public:
  using DebugView = DictionaryKeyCollectionDebugView<TKey, TValue>;

  class Enumerator {
   public:
    bool MoveNext() {
      CheckVersion();
      while (index < dictionary->count) {
        const std::int32_t i = index++;
        if (dictionary->entriesHashCode[i] >= 0) {
          currentKey = dictionary->entriesKey[i];
          return true;
        }
      }
      index = dictionary->count + 1;
      currentKey = TKey{};
      return false;
    }
    const TKey& Current() const noexcept { return currentKey; }
    std::any CurrentAny() const {
      if (index == 0 || index == dictionary->count + 1) {
        throw InvalidOperationException(SR::InvalidOperation_EnumOpCantHappen);
      }
      return currentKey;
    }
    void Reset() {
      CheckVersion();
      index = 0;
      currentKey = TKey{};
    }

   private:
    friend class KeyCollection;
    explicit Enumerator(const SerializableDictionary* d) : dictionary(d), version(d->version) {}
    void CheckVersion() const {
      if (version != dictionary->version) {
        throw InvalidOperationException(SR::InvalidOperation_EnumFailedVersion);
      }
    }

    const SerializableDictionary* dictionary;
    std::int32_t index = 0;
    std::int32_t version;
    TKey currentKey{};
  };

  explicit KeyCollection(const SerializableDictionary* d) : dictionary(d) {
    if (!d) throw ArgumentNullException("dictionary");
  }

  int Count() const final { return dictionary->Count(); }
  bool Contains(const TKey& key) const { return dictionary->ContainsKey(key); }
  void CopyTo(std::span<TKey> array, int index) const {
    dictionary->CheckCopyRange(array.size(), index);
    dictionary->ForEachLive([&](std::int32_t i) { array[index++] = dictionary->entriesKey[i]; });
  }
  // Key arrays and std::any arrays can take the keys.
  void CopyTo(DynamicArray* array, int index) const final {
    CheckUntypedCopyTarget(array, index, Count());
    const std::type_index type = array->ElementType();
    if (type != typeid(TKey) && type != typeid(std::any)) {
      throw ArgumentException(SR::Argument_InvalidArrayType, "array");
    }
    dictionary->ForEachLive(
        [&](std::int32_t i) { array->SetValue(index++, dictionary->entriesKey[i]); });
  }
  Enumerator GetEnumerator() const { return Enumerator(dictionary); }
  EnumeratorIterator<Enumerator> begin() const {
    return EnumeratorIterator<Enumerator>(GetEnumerator());
  }
  std::default_sentinel_t end() const { return {}; }

  bool IsReadOnly() const { return true; }
  [[noreturn]] void Add(const TKey&) {
    throw NotSupportedException(SR::NotSupported_KeyCollectionSet);
  }
  [[noreturn]] bool Remove(const TKey&) {
    throw NotSupportedException(SR::NotSupported_KeyCollectionSet);
  }
  [[noreturn]] void Clear() { throw NotSupportedException(SR::NotSupported_KeyCollectionSet); }
  bool IsSynchronized() const final { return false; }
  std::mutex& SyncRoot() const final { return dictionary->SyncRoot(); }

 private:
  const SerializableDictionary* dictionary;
};

// The values in slot order, always current; the view cannot change the map.
template <class TKey, class TValue>
class SerializableDictionary<TKey, TValue>::ValueCollection : public IUntypedCollection {
 public:
  using DebugView = DictionaryValueCollectionDebugView<TKey, TValue>;

  class Enumerator {
   public:
    bool MoveNext() {
      CheckVersion();
      while (index < dictionary->count) {
        const std::int32_t i = index++;
        if (dictionary->entriesHashCode[i] >= 0) {
          currentValue = dictionary->entriesValue[i];
          return true;
        }
      }
      index = dictionary->count + 1;
      currentValue = TValue{};
      return false;
    }
    const TValue& Current() const noexcept { return currentValue; }
    std::any CurrentAny() const {
      if (index == 0 || index == dictionary->count + 1) {
        throw InvalidOperationException(SR::InvalidOperation_EnumOpCantHappen);
      }
      return currentValue;
    }
    void Reset() {
      CheckVersion();
      index = 0;
      currentValue = TValue{};
    }

   private:
    friend class ValueCollection;
    explicit Enumerator(const SerializableDictionary* d) : dictionary(d), version(d->version) {}
    void CheckVersion() const {
      if (version != dictionary->version) {
        throw InvalidOperationException(SR::InvalidOperation_EnumFailedVersion);
      }
    }

    const SerializableDictionary* dictionary;
    std::int32_t index = 0;
    std::int32_t version;
    TValue currentValue{};
  };

  explicit ValueCollection(const SerializableDictionary* d) : dictionary(d) {
    if (!d) throw ArgumentNullException("dictionary");
  }

  int Count() const final { return dictionary->Count(); }
  bool Contains(const TValue& value) const { return dictionary->ContainsValue(value); }
  void CopyTo(std::span<TValue> array, int index) const {
    dictionary->CheckCopyRange(array.size(), index);
    dictionary->ForEachLive([&](std::int32_t i) { array[index++] = dictionary->entriesValue[i]; });
  }
  // Value arrays and std::any arrays can take the values.
  void CopyTo(DynamicArray* array, int index) const final {
    CheckUntypedCopyTarget(array, index, Count());
    const std::type_index type = array->ElementType();
    if (type != typeid(TValue) && type != typeid(std::any)) {
      throw ArgumentException(SR::Argument_InvalidArrayType, "array");
    }
    dictionary->ForEachLive(
        [&](std::int32_t i) { array->SetValue(index++, dictionary->entriesValue[i]); });
  }
  Enumerator GetEnumerator() const { return Enumerator(dictionary); }
  EnumeratorIterator<Enumerator> begin() const {
    return EnumeratorIterator<Enumerator>(GetEnumerator());
  }
  std::default_sentinel_t end() const { return {}; }

  bool IsReadOnly() const { return true; }
  [[noreturn]] void Add(const TValue&) {
    throw NotSupportedException(SR::NotSupported_ValueCollectionSet);
  }
  [[noreturn]] bool Remove(const TValue&) {
    throw NotSupportedException(SR::NotSupported_ValueCollectionSet);
  }
  [[noreturn]] void Clear() { throw NotSupportedException(SR::NotSupported_ValueCollectionSet); }
  bool IsSynchronized() const final { return false; }
  std::mutex& SyncRoot() const final { return dictionary->SyncRoot(); }

 private:
  const SerializableDictionary* dictionary;
};

// What a debugger shows for a map: a snapshot of its pairs in slot order.
template <class TKey, class TValue>
class IDictionaryDebugView {
 public:
  explicit IDictionaryDebugView(const SerializableDictionary<TKey, TValue>* dictionary)
      : _dict(dictionary) {
    if (!dictionary) throw ArgumentNullException("dictionary");
  }
  SlotArray<KeyValuePair<TKey, TValue>> Items() const {
    SlotArray<KeyValuePair<TKey, TValue>> items(static_cast<std::size_t>(_dict->Count()));
    _dict->CopyTo(std::span(items.data(), items.size()), 0);
    return items;
  }

 private:
  const SerializableDictionary<TKey, TValue>* _dict;
};

template <class TKey, class TValue>
class DictionaryKeyCollectionDebugView {
 public:
  using Collection = typename SerializableDictionary<TKey, TValue>::KeyCollection;
  explicit DictionaryKeyCollectionDebugView(const Collection* collection)
      : _collection(collection) {
    if (!collection) throw ArgumentNullException("collection");
  }
  SlotArray<TKey> Items() const {
    SlotArray<TKey> items(static_cast<std::size_t>(_collection->Count()));
    _collection->CopyTo(std::span(items.data(), items.size()), 0);
    return items;
  }

 private:
  const Collection* _collection;
};

template <class TKey, class TValue>
class DictionaryValueCollectionDebugView {
 public:
  using Collection = typename SerializableDictionary<TKey, TValue>::ValueCollection;
  explicit DictionaryValueCollectionDebugView(const Collection* collection)
      : _collection(collection) {
    if (!collection) throw ArgumentNullException("collection");
  }
  SlotArray<TValue> Items() const {
    SlotArray<TValue> items(static_cast<std::size_t>(_collection->Count()));
    _collection->CopyTo(std::span(items.data(), items.size()), 0);
    return items;
  }

 private:
  const Collection* _collection;
};

}  // namespace corvane
