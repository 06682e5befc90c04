// rich_text.cpp: markup tags with a matching stack, UTF-8 decoding and greedy line breaking.
#include "engine/backends/sdl/rich_text.h"

#include <algorithm>
#include <cctype>

#include "engine/utf8.h"

namespace engine::sdl {

namespace {

// Turns UTF-8 text with bold and colour markup into styled characters, and splits decoded
// characters into lines to fit a width. ParseRichText first pairs the tags, then decodes the text
// while a style stack follows the pairs; a tag without a partner stays as visible text. BreakLines
// works on character indices and asks the caller's function for widths, so it needs no knowledge
// of fonts or styles. No state outlives a call.
struct NamedColor {
  const char* name;
  std::uint32_t rgba;
};

// The colour names UI rich text commonly understands.
constexpr NamedColor kNamed[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},   {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},     {"grey", 0x808080ff},
    {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},
    {"olive", 0x808000ff},   {"orange", 0xffa500ff},    {"purple", 0x800080ff},
    {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},
    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
};

// Red sits in the top byte and alpha in the lowest: 0xffa500ff gives 1, 165/255, 0 and 1.
Color FromRgba(std::uint32_t v) {
  return {float((v >> 24) & 0xff) / 255.0f, float((v >> 16) & 0xff) / 255.0f,
          float((v >> 8) & 0xff) / 255.0f, float(v & 0xff) / 255.0f};
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, since std::equal reads as many characters from b as a holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

enum class TagKind { BoldOpen, BoldClose, ColorOpen, ColorClose };

// `pos` and `len` are bytes of the source and include both angle brackets; `color` has meaning for
// ColorOpen only.
struct Tag {
  std::size_t pos = 0, len = 0;
  TagKind kind = TagKind::BoldOpen;
  Color color;
  bool matched = false;
};

// A tag starting at s[pos] == '<', or false.
bool ReadTag(std::string_view s, std::size_t pos, Tag* tag) {
  const std::size_t close = s.find('>', pos + 1);
  if (close == std::string_view::npos) return false;
  const std::string_view body = s.substr(pos + 1, close - pos - 1);
  tag->pos = pos;
  tag->len = close - pos + 1;
  if (body == "b") {
    tag->kind = TagKind::BoldOpen;
  } else if (body == "/b") {
    tag->kind = TagKind::BoldClose;
  } else if (body == "/color") {
    tag->kind = TagKind::ColorClose;
  } else if (body.starts_with("color=")) {
    std::string_view v = body.substr(6);
    // Quotes are stripped only as an equal pair, and the size test keeps a lone quote from
    // counting as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      v = v.substr(1, v.size() - 2);
    }
    // An unknown colour makes the whole tag ordinary text.
    if (!ParseMarkupColor(v, &tag->color)) return false;
    tag->kind = TagKind::ColorOpen;
  } else {
    return false;
  }
  return true;
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Characters that must not begin a line (closing punctuation, small kana, prolonged sound mark).
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kSet =
      U"、。，．：；？！）」』】〕〉》〗〙〛’”ー…‥々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵ"
      U"ヶ"
      U"！？），．：；,.;:!?)]}%";
  return kSet.find(c) != std::u32string_view::npos;
}

// Characters that must not end a line (opening brackets).
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kSet = U"（「『【〔〈《〖〘〚‘“([{";
  return kSet.find(c) != std::u32string_view::npos;
}

// May a line break fall between chars[i-1] and chars[i]?
bool BreakBefore(const std::u32string& chars, std::size_t i) {
  const char32_t prev = chars[i - 1], cur = chars[i];
  // The order of these tests matters: the ideographic space also counts as CJK, so spaces must be
  // settled before the last test.
  if (IsSpace(cur)) return false;  // spaces stay at the end of the line they follow
  // This outranks the space rule below, so in "a :" the colon stays with the word even though a
  // space precedes it.
  if (NoLineStart(cur) || NoLineEnd(prev)) return false;
  if (IsSpace(prev)) return true;
  // Two Latin letters hold together, while a CJK character can be parted from either neighbour.
  return IsCjk(prev) || IsCjk(cur);
}

std::size_t TrimEnd(const std::u32string& chars, std::size_t begin, std::size_t end) {
  while (end > begin && IsSpace(chars[end - 1])) --end;
  return end;
}

}  // namespace

// Hangul is included, so Korean may break between syllables and not just at spaces. So are
// full-width forms and CJK punctuation, which the line start and end rules then restrict.
bool IsCjk(char32_t c) {
  return (c >= 0x1100 && c <= 0x11ff) || (c >= 0x2e80 && c <= 0x2fff) ||
         (c >= 0x3000 && c <= 0x33ff) || (c >= 0x3400 && c <= 0x4dbf) ||
         (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xa960 && c <= 0xa97f) ||
         (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
         (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xffef) ||
         (c >= 0x20000 && c <= 0x3ffff);
}

// Accepts a listed name in any case, or '#' with six or eight hex digits. On failure `out` is left
// untouched.
bool ParseMarkupColor(std::string_view v, Color* out) {
  if (!v.empty() && v[0] == '#') {
    const std::string_view hex = v.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    std::uint32_t value = 0;
    for (char ch : hex) {
      const int d = std::isdigit(static_cast<unsigned char>(ch))
                        ? ch - '0'
                        : (std::isxdigit(static_cast<unsigned char>(ch))
                               ? std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10
                               : -1);
      if (d < 0) return false;
      value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // Six digits carry no alpha, so it is made opaque: "ff8000" becomes 0xff8000ff.
    if (hex.size() == 6) value = (value << 8) | 0xff;
    *out = FromRgba(value);
    return true;
  }
  for (const NamedColor& n : kNamed) {
    if (EqualsIgnoreCase(v, n.name)) {
      *out = FromRgba(n.rgba);
      return true;
    }
  }
  return false;
}

StyledText ParseRichText(std::string_view s, const TextStyle& base, bool richText) {
  // Pass 1: find tags and pair each closing tag with the innermost open one of its kind.
  std::vector<Tag> tags;
  // Without rich text the tag list stays empty, and pass 2 emits every '<' as a plain character.
  if (richText) {
    std::vector<std::size_t> open;
    for (std::size_t pos = s.find('<'); pos != std::string_view::npos; pos = s.find('<', pos)) {
      Tag t;
      if (!ReadTag(s, pos, &t)) {
        // Step over just the '<', because a real tag may start before the next '>', as in "<a
        // <b>".
        ++pos;
        continue;
      }
      tags.push_back(t);
      const std::size_t idx = tags.size() - 1;
      const bool closing = t.kind == TagKind::BoldClose || t.kind == TagKind::ColorClose;
      if (!closing) {
        open.push_back(idx);
      } else if (!open.empty()) {
        // Only the innermost open tag is tried. In "<b><color=red>x</b>" that is the colour, so
        // nothing pairs and all three tags stay visible.
        Tag& top = tags[open.back()];
        const TagKind want = t.kind == TagKind::BoldClose ? TagKind::BoldOpen : TagKind::ColorOpen;
        if (top.kind == want) {
          top.matched = true;
          tags[idx].matched = true;
          open.pop_back();
        }
      }
      pos += t.len;
    }
  }

  // Pass 2: emit characters under a style stack; matched tags push and pop styles.
  StyledText out;
  out.styles.push_back(base);
  // Holds indices into out.styles. The base at index 0 is never popped.
  std::vector<std::uint16_t> stack{0};
  auto styleIndex = [&out](const TextStyle& st) -> std::uint16_t {
    for (std::size_t k = 0; k < out.styles.size(); ++k) {
      if (out.styles[k] == st) return static_cast<std::uint16_t>(k);
    }
    // Indices are 16 bits wide; once the table is full, further new styles fall back to the base.
    if (out.styles.size() >= 0xffff) return 0;
    out.styles.push_back(st);
    return static_cast<std::uint16_t>(out.styles.size() - 1);
  };
  std::size_t next = 0;
  for (std::size_t i = 0; i < s.size();) {
    while (next < tags.size() && tags[next].pos < i) ++next;
    // An unmatched tag falls through to the decoder, which emits it character by character.
    if (next < tags.size() && tags[next].pos == i && tags[next].matched) {
      const Tag& t = tags[next];
      // Starting from a copy of the enclosing style lets nested tags add up: a colour inside bold
      // stays bold.
      TextStyle st = out.styles[stack.back()];
      switch (t.kind) {
        case TagKind::BoldOpen:
          st.bold = true;
          stack.push_back(styleIndex(st));
          break;
        case TagKind::ColorOpen:
          st.color = t.color;
          stack.push_back(styleIndex(st));
          break;
        case TagKind::BoldClose:
        case TagKind::ColorClose:
          if (stack.size() > 1) stack.pop_back();
          break;
      }
      i += t.len;
      continue;
    }
    const char32_t c = utf8::Decode(s, i);
    // Dropping carriage returns leaves a single line feed for a CR LF pair.
    if (c == '\r') continue;
    out.chars.push_back(c);
    out.style.push_back(stack.back());
  }
  return out;
}

// Each line is a half-open range of `chars` without its newline or trailing spaces. Empty text
// gives one empty line, and a `maxWidth` of 0 or less turns wrapping off.
std::vector<TextLine> BreakLines(const std::u32string& chars, float maxWidth,
                                 const MeasureFn& measure) {
  std::vector<TextLine> lines;
  std::size_t p = 0;
  while (true) {
    std::size_t pend = chars.find(U'\n', p);
    if (pend == std::u32string::npos) pend = chars.size();
    if (maxWidth <= 0) {
      lines.push_back({p, TrimEnd(chars, p, pend)});
    } else {
      std::size_t lineStart = p;
      while (true) {
        // Extend the line unit by unit while it fits.
        std::size_t fit = lineStart;  // end of the last unit that fits
        std::size_t i = lineStart;
        while (i < pend) {
          std::size_t j = i + 1;
          while (j < pend && !BreakBefore(chars, j)) ++j;
          // The width is measured from the line start without trailing spaces, so a space after
          // the last word cannot push that word down.
          if (measure(lineStart, TrimEnd(chars, lineStart, j)) > maxWidth) break;
          fit = j;
          i = j;
        }
        // Taking at least one character guarantees progress when even that is wider than the
        // limit. The break rules do not apply inside such a unit.
        if (fit == lineStart && lineStart < pend) {
          // The first unit alone is too wide: take as many characters as fit, at least one.
          fit = lineStart + 1;
          while (fit < pend && measure(lineStart, fit + 1) <= maxWidth) ++fit;
        }
        lines.push_back({lineStart, TrimEnd(chars, lineStart, fit)});
        lineStart = fit;
        while (lineStart < pend && IsSpace(chars[lineStart])) ++lineStart;
        // Spaces skipped at the end of a paragraph do not produce an extra empty line.
        if (lineStart >= pend) break;
      }
    }
    // A final newline is not the end yet: "a\n" goes round once more with `p` at 2 and adds an
    // empty line.
    if (pend >= chars.size()) break;
    p = pend + 1;
  }
  return lines;
}

}  // namespace engine::sdl
