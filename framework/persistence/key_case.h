// key_case.h: ordinal, case-insensitive comparison and hashing of UTF-8 keys.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

// Letters that Unicode's simple case mappings (upper, lower, title) join compare as one, in
// every script; every other character, and any byte that is not part of well-formed UTF-8,
// compares exactly.
bool KeysEqualIgnoreCase(std::string_view a, std::string_view b);
std::size_t HashKeyIgnoreCase(std::string_view key);
// The code point used for comparison: the smallest of the letters its case mappings join.
char32_t FoldKeyCodePoint(char32_t c);

// Hash of a key ignoring letter case.
struct KeyHashIgnoreCase {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return HashKeyIgnoreCase(s); }
};
// Key equality ignoring letter case.
struct KeyEqualIgnoreCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return KeysEqualIgnoreCase(a, b);
  }
};

}  // namespace corvane
