// collection_test_support.h: checks that an operation raises exactly the expected error kind
// with the expected message key and parameter.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <typeinfo>

#include "framework/collections/collection_errors.h"

namespace corvane::testing {

// prefix followed by n, e.g. "k7".
inline std::string Numbered(std::string_view prefix, long long n) {
  std::string text(prefix);
  text += std::to_string(n);
  return text;
}

template <class E, class F>
::testing::AssertionResult Raises(F&& f, std::string_view key = {}, std::string_view param = {}) {
  try {
    f();
  } catch (const CollectionException& e) {
    if (typeid(e) != typeid(E)) {
      return ::testing::AssertionFailure()
             << "raised another kind: " << typeid(e).name() << " " << e.what();
    }
    if (e.MessageKey() != key || e.ParamName() != param) {
      return ::testing::AssertionFailure()
             << "raised key '" << e.MessageKey() << "' parameter '" << e.ParamName()
             << "', expected '" << key << "' / '" << param << "'";
    }
    return ::testing::AssertionSuccess();
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "raised a non-collection error: " << e.what();
  }
  return ::testing::AssertionFailure() << "raised nothing";
}

}  // namespace corvane::testing
