// text_raster.cpp: styled runs drawn with SDL_ttf (blended) and composited line by line.
#include "engine/backends/sdl/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/backends/sdl/channels.h"
#include "engine/backends/sdl/rich_text.h"
#include "engine/utf8.h"

namespace engine::sdl {

namespace {

// UTF-8 of chars[b, e); tabs become spaces, other control characters have no glyph.
std::string Utf8Of(const std::u32string& chars, std::size_t b, std::size_t e) {
  std::string s;
  // Only a starting guess: code points that need four bytes make the string grow.
  s.reserve((e - b) * 3);
  for (std::size_t i = b; i < e; ++i) {
    char32_t c = chars[i];
    if (c == '\t') c = ' ';
    if (c < 0x20) continue;
    utf8::Append(s, c);
  }
  return s;
}

// Straight-alpha "over" of an ARGB8888 glyph surface onto the block at (x, y).
void CompositeOver(TextRaster& dst, SDL_Surface* src, int x, int y, float alphaMul) {
  if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
  for (int sy = 0; sy < src->h; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= dst.h) continue;
    // SDL's pitch counts bytes, so the row is stepped as bytes before the cast to pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(src->pixels) + sy * src->pitch);
    for (int sx = 0; sx < src->w; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= dst.w) continue;
      const std::uint32_t s = row[sx];
      const float sa = float(s >> 24) / 255.0f * alphaMul;
      // Skipping clear source pixels also avoids dividing by a zero oa when the block is still
      // clear there.
      if (sa <= 0) continue;
      std::uint32_t& d = dst.argb[static_cast<std::size_t>(dy) * dst.w + dx];
      const float da = float(d >> 24) / 255.0f;
      const float oa = sa + da * (1 - sa);
      auto mix = [&](int shift) {
        const float sc = float((s >> shift) & 0xff), dc = float((d >> shift) & 0xff);
        // Dividing by oa returns to straight alpha. White at alpha 255 with alphaMul 0.5 over
        // opaque black: sa 0.5, oa 1, v 127.5, stored as 128.
        const float v = (sc * sa + dc * da * (1 - sa)) / oa;
        return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
      };
      const auto a = static_cast<std::uint32_t>(std::lround(oa * 255.0f));
      d = (a << 24) | mix(16) | mix(8) | mix(0);
    }
  }
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
}

}  // namespace

// Parses the styles, breaks the text into lines, drops lines beyond the height cap, sizes the
// block from the rest, then draws run by run. Each early return before the size is set yields w ==
// 0, which callers read as nothing to draw.
TextRaster RasterizeText(FontSet& fonts, const TextRequest& req) {
  TextRaster out;
  if (req.text.empty() || req.px <= 0) return out;
  if (!fonts.available()) return out;

  // Base alpha is fixed at 1 so that one raster serves every fade.
  const TextStyle base{{req.base.r, req.base.g, req.base.b, 1.0f}, req.bold};
  const StyledText st = ParseRichText(req.text, base, req.richText);
  if (st.chars.empty()) return out;
  // A text drawn in one weight is checked against that weight's face: it is the one that draws
  // it (and a bold-only title opens no regular face just to be checked).
  bool oneBold = true;
  for (std::size_t i = 0; i < st.chars.size() && oneBold; ++i)
    oneBold = st.styles[st.style[i]].bold;
  fonts.Choose(st.chars, req.px, oneBold);
  TTF_Font* baseFont = fonts.Get(req.px, req.bold);
  if (!baseFont) return out;

  // Runs of one style inside [b, e), as (begin, end) pairs.
  auto forEachRun = [&st](std::size_t b, std::size_t e, auto&& fn) {
    // Styles 0 0 1 1 0 give the runs (0, 2), (2, 4) and (4, 5).
    while (b < e) {
      std::size_t r = b + 1;
      while (r < e && st.style[r] == st.style[b]) ++r;
      fn(b, r);
      b = r;
    }
  };
  // Looked up anew for each run, since a font pointer may not outlast a reopening.
  auto fontOf = [&](std::size_t i) { return fonts.Get(req.px, st.styles[st.style[i]].bold); };
  // Adds up run widths from the same strings and fonts the drawing loop uses, so alignment matches
  // what is drawn.
  auto measure = [&](std::size_t b, std::size_t e) -> float {
    int total = 0;
    forEachRun(b, e, [&](std::size_t rb, std::size_t re) {
      TTF_Font* f = fontOf(rb);
      const std::string s = Utf8Of(st.chars, rb, re);
      int w = 0, h = 0;
      if (f && !s.empty() && TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0) total += w;
    });
    return float(total);
  };

  std::vector<TextLine> lines = BreakLines(st.chars, req.width, measure);
  baseFont = fonts.Get(req.px, req.bold);  // measuring may have reopened fonts
  if (lines.empty() || !baseFont) return out;
  const int height = TTF_FontHeight(baseFont);
  const int ascent = TTF_FontAscent(baseFont);
  const float spacing =
      std::isfinite(req.lineSpacing) ? std::clamp(req.lineSpacing, 0.0f, 8.0f) : 1;
  const int advance = static_cast<int>(std::lround(float(TTF_FontLineSkip(baseFont)) * spacing));

  // Keep the lines nearest the anchor when the block would exceed the cap.
  const std::size_t n = lines.size();
  std::size_t keep = n;
  // Widened to long long so a huge line count cannot overflow. With height 30, advance 40 and 200
  // lines the block would be 7990 tall; fit is 4066 / 40 + 1 = 102 lines, 4070 tall. Zero advance
  // stacks all lines in one place and must not reach the division.
  if (advance > 0 && (static_cast<long long>(n) - 1) * advance + height > kMaxTextPixels) {
    const int fit = std::max(0, kMaxTextPixels - height) / advance + 1;
    keep = std::min(n, static_cast<std::size_t>(fit));
  }
  std::size_t first = 0;
  // Keeping 102 of 200 lines starts at 98 for lower, 49 for middle and 0 for upper.
  if (keep < n) first = req.vAlign == 2 ? n - keep : (req.vAlign == 1 ? (n - keep) / 2 : 0);
  lines = std::vector<TextLine>(lines.begin() + long(first), lines.begin() + long(first + keep));

  std::vector<int> widths;
  // Only surviving lines are measured, so a dropped long line does not widen the block.
  int maxW = 0;
  for (const TextLine& l : lines) {
    widths.push_back(static_cast<int>(measure(l.begin, l.end)));
    maxW = std::max(maxW, widths.back());
  }
  if (maxW <= 0) return out;
  out.w = std::min(maxW, kMaxTextPixels * 2);
  // The min still matters when a single line's font is taller than the cap.
  out.h = std::min(kMaxTextPixels, (int(lines.size()) - 1) * advance + height);
  if (out.h <= 0) {
    out = {};
    return out;
  }
  // Leaving only after the size is final makes a measured size equal the drawn one.
  if (req.measureOnly) return out;
  out.argb.assign(static_cast<std::size_t>(out.w) * out.h, 0);

  for (std::size_t li = 0; li < lines.size(); ++li) {
    const TextLine& l = lines[li];
    // A 120 pixel line in a 200 pixel block starts at 40 centred or 80 right. If the width cap
    // made the block narrower than the line, x goes negative and CompositeOver clips.
    int x = req.hAlign == 1 ? (out.w - widths[li]) / 2 : (req.hAlign == 2 ? out.w - widths[li] : 0);
    const int baseline = int(li) * advance + ascent;
    forEachRun(l.begin, l.end, [&](std::size_t rb, std::size_t re) {
      TTF_Font* f = fontOf(rb);
      const std::string s = Utf8Of(st.chars, rb, re);
      if (!f || s.empty()) return;
      const TextStyle& style = st.styles[st.style[rb]];
      // Rendered opaque, because the style's alpha is applied once, as alphaMul in CompositeOver.
      const SDL_Color c{ToByte(style.color.r), ToByte(style.color.g), ToByte(style.color.b), 255};
      SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), c);
      if (!surf) return;
      if (surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surf);
        surf = conv;
        if (!surf) return;
      }
      // Subtracting this run's own ascent puts regular and bold faces on one shared baseline.
      CompositeOver(out, surf, x, baseline - TTF_FontAscent(f), style.color.a);
      int w = 0, h = 0;
      // Advances by the measured width, not the surface's, to stay in step with widths.
      TTF_SizeUTF8(f, s.c_str(), &w, &h);
      x += w;
      SDL_FreeSurface(surf);
    });
  }
  return out;
}

}  // namespace engine::sdl
