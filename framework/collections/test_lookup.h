// test_lookup.h: the framework's sample storable lookup from strings to integers.
#pragma once

#include <string>

#include "framework/collections/serializable_lookup.h"

namespace corvane {

class TestLookup : public SerializableLookup<std::string, int> {
 public:
  using SerializableLookup::SerializableLookup;
};

}  // namespace corvane
