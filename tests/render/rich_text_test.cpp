// rich_text_test.cpp: markup parsing and line breaking, with a fixed-advance measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/sdl/rich_text.h"
#include "engine/utf8.h"

namespace {

using namespace engine;
using namespace engine::sdl;

// Checks the markup parser and the line breaker by turning their results back into plain strings.
// Runs spells out each style in front of the characters that use it, and Break returns every line
// as UTF-8, so the tables can hold readable text. Underneath, both work on UTF-32 characters, and
// a line is a pair of indexes into them.
std::string Utf8(const std::u32string& s, std::size_t b = 0, std::size_t e = std::string::npos) {
  std::string out;
  for (std::size_t i = b; i < std::min(e, s.size()); ++i) engine::utf8::Append(out, s[i]);
  return out;
}

const TextStyle kBase{{0, 0, 0, 1}, false};

// The text as "[style]run" pieces, a compact picture of what the parser made.
std::string Runs(const StyledText& st) {
  std::string out;
  for (std::size_t i = 0; i < st.chars.size(); ++i) {
    // Styles are compared by index, not by value, so a new index opens a new piece even if the two
    // styles look alike.
    if (i == 0 || st.style[i] != st.style[i - 1]) {
      const TextStyle& s = st.styles[st.style[i]];
      out += "[";
      // Colours are floats from 0 to 1, and adding 0.5 before the cut rounds to nearest: 128/255
      // prints as 128 even if the float lands just below it.
      out += std::to_string(int(s.color.r * 255 + 0.5f)) + "," +
             std::to_string(int(s.color.g * 255 + 0.5f)) + "," +
             std::to_string(int(s.color.b * 255 + 0.5f)) + "," +
             std::to_string(int(s.color.a * 255 + 0.5f));
      out += s.bold ? ",b]" : "]";
    }
    engine::utf8::Append(out, st.chars[i]);
  }
  return out;
}

struct MarkupCase {
  const char* name;
  const char* text;
  const char* runs;
};

class Markup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(Markup, Parses) {
  EXPECT_EQ(Runs(ParseRichText(GetParam().text, kBase, true)), GetParam().runs);
}

// Only matched pairs take effect; other markup stays in the text as written. In the crossed case
// the colour pair wins and both bold tags stay literal. Each of the two broken bytes in
// InvalidUtf8 becomes U+FFFD, which is EF BF BD in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    RichText, Markup,
    ::testing::Values(
        MarkupCase{"Plain", "录取", "[0,0,0,255]录取"},
        MarkupCase{"NamedRed", "<color=red>错</color>对", "[255,0,0,255]错[0,0,0,255]对"},
        MarkupCase{"Yellow", "<color=yellow>w</color>", "[255,255,0,255]w"},
        MarkupCase{"Hex", "<color=#1a2B3c>x</color>", "[26,43,60,255]x"},
        MarkupCase{"HexAlpha", "<color=#ff000080>x</color>", "[255,0,0,128]x"},
        MarkupCase{"Quoted", "<color=\"red\">x</color>", "[255,0,0,255]x"},
        MarkupCase{"Bold", "a<b>b</b>c", "[0,0,0,255]a[0,0,0,255,b]b[0,0,0,255]c"},
        MarkupCase{"Nested", "<color=red>r<b>R</b><color=#00ff00>g</color>r</color>",
                   "[255,0,0,255]r[255,0,0,255,b]R[0,255,0,255]g[255,0,0,255]r"},
        MarkupCase{"UnknownTagLiteral", "<i>x</i>", "[0,0,0,255]<i>x</i>"},
        MarkupCase{"BadColourLiteral", "<color=#12345>x</color>",
                   "[0,0,0,255]<color=#12345>x</color>"},
        MarkupCase{"UnclosedLiteral", "<color=red>x", "[0,0,0,255]<color=red>x"},
        MarkupCase{"StrayCloseLiteral", "x</b>", "[0,0,0,255]x</b>"},
        MarkupCase{"CrossedPairsKeepTheInnerOne", "<b><color=red>x</b></color>",
                   "[0,0,0,255]<b>[255,0,0,255]x</b>"},
        MarkupCase{"LoneAngle", "1 < 2 > 0", "[0,0,0,255]1 < 2 > 0"},
        MarkupCase{"InvalidUtf8", "a\xff\xc3", "[0,0,0,255]a\xef\xbf\xbd\xef\xbf\xbd"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RichText, MarkupIsLiteralWhenRichTextIsOff) {
  EXPECT_EQ(Runs(ParseRichText("<b>x</b>", kBase, false)), "[0,0,0,255]<b>x</b>");
}

// Every character is 10 pixels wide, so widths in the cases read as character counts.
std::vector<std::string> Break(const std::string& text, float width) {
  const StyledText st = ParseRichText(text, kBase, false);
  // The measure gets a half-open range of characters, so a width of 30 holds three, Latin or CJK
  // alike.
  const auto lines =
      BreakLines(st.chars, width, [](std::size_t b, std::size_t e) { return float(e - b) * 10; });
  std::vector<std::string> out;
  for (const TextLine& l : lines) out.push_back(Utf8(st.chars, l.begin, l.end));
  return out;
}

struct BreakCase {
  const char* name;
  const char* text;
  float width;
  std::vector<std::string> lines;
};

class Breaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(Breaking, Lines) {
  EXPECT_EQ(Break(GetParam().text, GetParam().width), GetParam().lines);
}

// In the closing punctuation case three characters would fit, yet the first line ends after two:
// the mark may not begin a line, so it takes the character before it along. Spaces at a break
// belong to neither line, and a width of 0 turns wrapping off.
INSTANTIATE_TEST_SUITE_P(
    RichText, Breaking,
    ::testing::Values(
        BreakCase{"LatinAtSpaces", "hello world foo", 100, {"hello", "world foo"}},
        BreakCase{"ExactFit", "ab cd", 50, {"ab cd"}},
        BreakCase{"CjkAnywhere", "人录取应募者", 30, {"人录取", "应募者"}},
        BreakCase{"ClosingPunctuationStaysOnTheLine", "人录取!好", 30, {"人录", "取!好"}},
        BreakCase{"OpeningBracketStaysWithItsText", "好好「好」", 30, {"好好", "「好」"}},
        BreakCase{"MixedScripts", "OK人录取", 40, {"OK人录", "取"}},
        BreakCase{"LongWordIsSplit", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        BreakCase{"ExplicitBreaks", "a\n\nb", 100, {"a", "", "b"}},
        BreakCase{"TrailingSpacesDoNotCount", "ab   cd", 40, {"ab", "cd"}},
        BreakCase{"NoWidthNoWrap", "a very long line", 0, {"a very long line"}},
        BreakCase{"Empty", "", 100, {""}}),
    [](const auto& p) { return std::string(p.param.name); });

// Each line must take at least one character even when that is wider than the line, or breaking
// would never end.
TEST(RichText, NarrowerThanOneCharacterStillMakesProgress) {
  EXPECT_EQ(Break("人录", 5), (std::vector<std::string>{"人", "录"}));
}

}  // namespace
