// dictionary_enumerator.h: the dictionary's pair enumerator and its untyped form.
// Included by serializable_dictionary.h.
#pragma once

#include "framework/collections/serializable_dictionary.h"

namespace corvane {

// Walks the slots in order. A change to the map after the enumerator was made raises on the
// next step; the typed current item is returned without checks.
template <class TKey, class TValue>
class SerializableDictionary<TKey, TValue>::Enumerator {
 public:
  // Which form the untyped current item takes.
  enum class RetType { DictEntry = 1, KeyValuePair = 2 };

  bool MoveNext() {
    if (version != dictionary->version) {
      throw InvalidOperationException(SR::InvalidOperation_EnumFailedVersion);
    }
    while (index < dictionary->count) {
      const std::int32_t i = index++;
      if (dictionary->links[i].hashCode >= 0) {
        current.Key = dictionary->slots[i].key;
        current.Value = dictionary->slots[i].value;
        return true;
      }
    }
    index = dictionary->count + 1;
    current = Pair{};
    return false;
  }
  const Pair& Current() const noexcept { return current; }

  // Untyped current item: a DictionaryEntry or a pair, by getEnumeratorRetType.
  std::any CurrentAny() const {
    CheckPositioned();
    if (getEnumeratorRetType == RetType::DictEntry)
      return DictionaryEntry{current.Key, current.Value};
    return current;
  }
  DictionaryEntry Entry() const {
    CheckPositioned();
    return DictionaryEntry{current.Key, current.Value};
  }
  std::any Key() const {
    CheckPositioned();
    return current.Key;
  }
  std::any Value() const {
    CheckPositioned();
    return current.Value;
  }

  void Reset() {
    if (version != dictionary->version) {
      throw InvalidOperationException(SR::InvalidOperation_EnumFailedVersion);
    }
    index = 0;
    current = Pair{};
  }

 private:
  friend class SerializableDictionary;

  Enumerator(const SerializableDictionary* d, RetType retType)
      : dictionary(d), version(d->version), getEnumeratorRetType(retType) {}

  void CheckPositioned() const {
    if (index == 0 || index == dictionary->count + 1) {
      throw InvalidOperationException(SR::InvalidOperation_EnumOpCantHappen);
    }
  }

  const SerializableDictionary* dictionary;
  std::int32_t version;
  std::int32_t index = 0;  // next slot; count + 1 once past the end
  Pair current{};
  RetType getEnumeratorRetType;
};

namespace detail {

template <class E>
class DictionaryEntryEnumerator final : public IDictionaryEnumerator {
 public:
  explicit DictionaryEntryEnumerator(E e) : e_(std::move(e)) {}
  bool MoveNext() override { return e_.MoveNext(); }
  std::any Current() const override { return e_.CurrentAny(); }
  void Reset() override { e_.Reset(); }
  DictionaryEntry Entry() const override { return e_.Entry(); }
  std::any Key() const override { return e_.Key(); }
  std::any Value() const override { return e_.Value(); }

 private:
  E e_;
};

}  // namespace detail

template <class TKey, class TValue>
std::unique_ptr<IDictionaryEnumerator> SerializableDictionary<TKey, TValue>::EnumerateAny() const {
  return std::make_unique<detail::DictionaryEntryEnumerator<Enumerator>>(
      Enumerator(this, Enumerator::RetType::DictEntry));
}

}  // namespace corvane
