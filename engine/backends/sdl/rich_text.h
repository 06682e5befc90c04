// rich_text.h: colour/bold markup parsing and line breaking for text, independent of fonts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine::sdl {

struct TextStyle {
  Color color;  // markup colour, or the base colour with alpha 1
  bool bold = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Code points with one style index each; tags that were understood are gone.
struct StyledText {
  std::u32string chars;
  std::vector<std::uint16_t> style;  // index into styles, one per char
  std::vector<TextStyle> styles;
};

// Parses <color=name|#rrggbb|#rrggbbaa>…</color> and <b>…</b>, nested. Tags that are unknown,
// malformed or unmatched stay in the text literally. Invalid UTF-8 becomes U+FFFD.
StyledText ParseRichText(std::string_view utf8, const TextStyle& base, bool richText);

// Colour of a markup value ("red", "#ff000080"); false when not understood.
bool ParseMarkupColor(std::string_view value, Color* out);

// Half-open range [begin, end) of chars; end excludes the line break and trailing spaces.
struct TextLine {
  std::size_t begin = 0, end = 0;
};

// Greedy line breaking inside maxWidth (<= 0: no wrapping). Latin text breaks after spaces,
// CJK text between any two characters (closing punctuation never starts a line); a word wider
// than the line is split between characters. measure(begin, end) is the drawn width of a range.
using MeasureFn = std::function<float(std::size_t begin, std::size_t end)>;
std::vector<TextLine> BreakLines(const std::u32string& chars, float maxWidth,
                                 const MeasureFn& measure);

bool IsCjk(char32_t c);

}  // namespace engine::sdl
