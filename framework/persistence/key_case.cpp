// key_case.cpp: code-point folding for keys from the generated case table, with an ASCII fast
// path.
#include "framework/persistence/key_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/utf8.h"

namespace corvane {
namespace {

// Next unit of `s` at `i`: a code point of well-formed UTF-8, or for a stray byte a value
// above U+10FFFF that is unique to that byte (so it only equals itself).
char32_t NextUnit(std::string_view s, std::size_t& i) {
  char32_t cp;
  if (std::size_t len = engine::utf8::SequenceAt(s, i, cp)) {
    i += len;
    return cp;
  }
  return 0x110000 + static_cast<std::uint8_t>(s[i++]);
}

inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

}  // namespace

char32_t FoldKeyCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  struct Row {
    std::uint32_t from, to;
  };
  static constexpr Row kRows[] = {
#include "framework/persistence/key_case_table.inc"
  };
  const Row* end = std::end(kRows);
  const Row* it = std::lower_bound(std::begin(kRows), end, std::uint32_t(c),
                                   [](const Row& r, std::uint32_t v) { return r.from < v; });
  return it != end && it->from == c ? char32_t(it->to) : c;
}

bool KeysEqualIgnoreCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char ca = a[i], cb = b[j];
    if (static_cast<std::uint8_t>(ca | cb) < 0x80) {
      if (AsciiUpper(ca) != AsciiUpper(cb)) return false;
      ++i;
      ++j;
      continue;
    }
    if (FoldKeyCodePoint(NextUnit(a, i)) != FoldKeyCodePoint(NextUnit(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

std::size_t HashKeyIgnoreCase(std::string_view key) {
  // FNV-1a over the folded units.
  std::uint64_t h = 1469598103934665603ull;
  std::size_t i = 0;
  while (i < key.size()) {
    char c = key[i];
    std::uint32_t u;
    if (static_cast<std::uint8_t>(c) < 0x80) {
      u = static_cast<std::uint8_t>(AsciiUpper(c));
      ++i;
    } else {
      u = FoldKeyCodePoint(NextUnit(key, i));
    }
    do {
      h = (h ^ (u & 0xFF)) * 1099511628211ull;
      u >>= 8;
    } while (u != 0);
  }
  return static_cast<std::size_t>(h);
}

}  // namespace corvane
