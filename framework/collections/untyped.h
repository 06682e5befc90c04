// untyped.h: the collections' operations for callers that hold keys and values as dynamically
// typed values. std::any stands for such a value; an empty std::any, or one holding nullptr,
// is an absent value.
#pragma once

#include <any>
#include <cstddef>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "framework/collections/key_value_pair.h"

namespace corvane {

inline bool IsAbsentAny(const std::any& value) noexcept {
  return !value.has_value() || value.type() == typeid(std::nullptr_t);
}

// An array whose element type is chosen at run time: the target of untyped copies. It may have
// several dimensions and first indices other than 0, which copies reject. The element type
// std::any accepts values of every type.
class DynamicArray {
 public:
  // One dimension, first index 0.
  DynamicArray(std::type_index elementType, int length);
  DynamicArray(std::type_index elementType, std::vector<int> lengths, std::vector<int> lowerBounds);
  template <class T>
  static DynamicArray Of(int length) {
    return DynamicArray(typeid(T), length);
  }

  std::type_index ElementType() const noexcept { return elementType_; }
  int Rank() const noexcept { return static_cast<int>(lengths_.size()); }
  // The number of elements over all dimensions.
  int Length() const noexcept { return static_cast<int>(items_.size()); }
  int GetLowerBound(int dimension) const;

  // Positions count from 0 over the flattened elements.
  const std::any& GetValue(int position) const;
  // The value must be of the element type (anything for std::any).
  void SetValue(int position, std::any value);
  template <class T>
  const T& Get(int position) const {
    return std::any_cast<const T&>(GetValue(position));
  }

 private:
  std::type_index elementType_;
  std::vector<int> lengths_;
  std::vector<int> lowerBounds_;
  std::vector<std::any> items_;
};

// Walks a collection as std::any values.
class IUntypedEnumerator {
 public:
  virtual ~IUntypedEnumerator() = default;
  virtual bool MoveNext() = 0;
  virtual std::any Current() const = 0;
  virtual void Reset() = 0;
};

// Walks a dictionary as untyped entries.
class IDictionaryEnumerator : public IUntypedEnumerator {
 public:
  virtual DictionaryEntry Entry() const = 0;
  virtual std::any Key() const = 0;
  virtual std::any Value() const = 0;
};

// A collection used without its element type.
class IUntypedCollection {
 public:
  virtual ~IUntypedCollection() = default;
  virtual int Count() const = 0;
  virtual void CopyTo(DynamicArray* array, int index) const = 0;
  virtual bool IsSynchronized() const = 0;
  // A lock for callers that share the collection between threads; the collection never takes it.
  virtual std::mutex& SyncRoot() const = 0;
};

// A dictionary used without its key and value types.
class IUntypedDictionary : public IUntypedCollection {
 public:
  // The value, or an empty std::any when the key is missing or not of the key type.
  virtual std::any GetAny(const std::any& key) const = 0;
  virtual void SetAny(const std::any& key, const std::any& value) = 0;
  virtual void AddAny(const std::any& key, const std::any& value) = 0;
  virtual bool ContainsAny(const std::any& key) const = 0;
  virtual void RemoveAny(const std::any& key) = 0;
  virtual std::unique_ptr<IDictionaryEnumerator> EnumerateAny() const = 0;
  virtual bool IsFixedSize() const = 0;
  virtual bool IsReadOnly() const = 0;
};

}  // namespace corvane
