// test_dictionary.h: the framework's sample storable map from strings to integers.
#pragma once

#include <string>

#include "framework/collections/serializable_dictionary.h"

namespace corvane {

class TestDictionary : public SerializableDictionary<std::string, int> {
 public:
  using SerializableDictionary::SerializableDictionary;
};

}  // namespace corvane
