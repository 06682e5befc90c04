// scripts.h: which script a character belongs to, for the checks that a translated text is
// written in its language's own script.
#pragma once

#include <string>
#include <string_view>

#include "engine/utf8.h"

namespace scripts {

inline std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) out += engine::utf8::Decode(s, i);
  return out;
}

inline bool IsHan(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Hiragana and katakana, not the middle dot that Chinese texts use too.
inline bool IsKana(char32_t c) {
  return (c >= 0x3041 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF);
}

}  // namespace scripts
