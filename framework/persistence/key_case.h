// key_case.h: ordinal, case-insensitive comparison and hashing of UTF-8 keys.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

// Letters of the Latin (ASCII, Latin-1, Extended-A), Greek, Cyrillic and full-width Latin
// alphabets compare without regard to case; every other character, and any byte that is not
// part of well-formed UTF-8, compares exactly.
bool KeysEqualIgnoreCase(std::string_view a, std::string_view b);
std::size_t HashKeyIgnoreCase(std::string_view key);
// Length of the well-formed UTF-8 sequence at s[i] (setting cp), or 0 when the byte at i does
// not start one (overlong forms, surrogates and values past U+10FFFF are not well-formed).
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& cp);
// The code point used for comparison (the upper-case form where one is known).
char32_t FoldKeyCodePoint(char32_t c);

struct KeyHashIgnoreCase {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return HashKeyIgnoreCase(s); }
};
struct KeyEqualIgnoreCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return KeysEqualIgnoreCase(a, b);
  }
};

}  // namespace corvane
