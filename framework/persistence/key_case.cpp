// key_case.cpp: code-point folding for keys, with an ASCII fast path.
#include "framework/persistence/key_case.h"

#include <cstdint>

namespace corvane {
namespace {

// Next unit of `s` at `i`: a code point of well-formed UTF-8, or for a stray byte a value
// above U+10FFFF that is unique to that byte (so it only equals itself).
char32_t NextUnit(std::string_view s, std::size_t& i) {
  char32_t cp;
  if (std::size_t len = Utf8SequenceAt(s, i, cp)) {
    i += len;
    return cp;
  }
  return 0x110000 + static_cast<std::uint8_t>(s[i++]);
}

inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

}  // namespace

std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& cp) {
  auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t c = b(i);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t len = 0;
  char32_t v = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    v = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  if ((len == 3 && v < 0x800) || (len == 4 && (v < 0x10000 || v > 0x10FFFF)) ||
      (v >= 0xD800 && v <= 0xDFFF))
    return 0;
  cp = v;
  return len;
}

char32_t FoldKeyCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ
  if (c == 0xFF) return 0x178;                               // ÿ
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs upper/lower, with the parity switching at the few singles.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
      return c & ~char32_t(1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // α..ω
  if (c == 0x3C2) return 0x3A3;                                 // final sigma
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                // а..я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;                // ѐ..џ
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;              // full-width a..z
  return c;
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
