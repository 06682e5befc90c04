// enumerator_iterator.h: lets range-for walk a collection through its enumerator, so loops get
// the same checks (a change to the collection mid-loop raises) as explicit enumeration.
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

namespace corvane {

// An input iterator over an enumerator, for range-for.
template <class E>
class EnumeratorIterator {
 public:
  using difference_type = std::ptrdiff_t;

  explicit EnumeratorIterator(E enumerator) : enumerator_(std::move(enumerator)) {
    more_ = enumerator_.MoveNext();
  }
  decltype(auto) operator*() const { return enumerator_.Current(); }
  EnumeratorIterator& operator++() {
    more_ = enumerator_.MoveNext();
    return *this;
  }
  void operator++(int) { ++*this; }
  friend bool operator==(const EnumeratorIterator& it, std::default_sentinel_t) {
    return !it.more_;
  }

 private:
  E enumerator_;
  bool more_ = false;
};

}  // namespace corvane
