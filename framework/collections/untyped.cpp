// untyped.cpp: the run-time typed array behind untyped copies.
#include "framework/collections/untyped.h"

#include <stdexcept>
#include <utility>

#include "framework/collections/collection_errors.h"
#include "framework/collections/sr.h"

namespace corvane {

namespace {

// Keeps the elements of an array of any rank in one flat vector of std::any. Construction checks
// the shape and sizes the vector to the product of the lengths, so {2, 3} gives 6 elements at
// positions 0 to 5 and a zero length gives none. Lower bounds are only recorded and reported; they
// do not shift the positions that GetValue and SetValue take.
std::size_t CheckedLength(const std::vector<int>& lengths) {
  std::size_t total = 1;
  for (int length : lengths) {
    if (length < 0) throw std::invalid_argument("DynamicArray: negative length");
    total *= static_cast<std::size_t>(length);
  }
  return total;
}

}  // namespace

DynamicArray::DynamicArray(std::type_index elementType, int length)
    : DynamicArray(elementType, std::vector<int>{length}, std::vector<int>{0}) {}

DynamicArray::DynamicArray(std::type_index elementType, std::vector<int> lengths,
                           std::vector<int> lowerBounds)
    : elementType_(elementType),
      lengths_(std::move(lengths)),
      lowerBounds_(std::move(lowerBounds)) {
  // An empty list of lengths must be refused here, as its product would be 1: one element in an
  // array without dimensions.
  if (lengths_.empty() || lowerBounds_.size() != lengths_.size()) {
    throw std::invalid_argument("DynamicArray: one length and one first index per dimension");
  }
  items_.resize(CheckedLength(lengths_));
}

int DynamicArray::GetLowerBound(int dimension) const {
  if (dimension < 0 || dimension >= Rank()) throw IndexOutOfRangeException();
  return lowerBounds_[static_cast<std::size_t>(dimension)];
}

const std::any& DynamicArray::GetValue(int position) const {
  if (position < 0 || position >= Length()) throw IndexOutOfRangeException();
  return items_[static_cast<std::size_t>(position)];
}

void DynamicArray::SetValue(int position, std::any value) {
  if (position < 0 || position >= Length()) throw IndexOutOfRangeException();
  // Types must match exactly, with no conversion: an int array refuses a long. An empty std::any
  // is accepted for every element type.
  if (elementType_ != std::type_index(typeid(std::any)) && value.has_value() &&
      std::type_index(value.type()) != elementType_) {
    throw ArgumentException(SR::Arg_WrongType, "value");
  }
  items_[static_cast<std::size_t>(position)] = std::move(value);
}

}  // namespace corvane
