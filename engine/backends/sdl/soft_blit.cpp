// soft_blit.cpp: the pixel loops. Every kernel is branch-free per pixel, so the compiler turns
// it into vector code; rounding is exact (x / 255 to nearest) rather than SDL's shift by 8.
#include "engine/backends/sdl/soft_blit.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl::soft {

namespace {

// x / 255 rounded to nearest, for x <= 255 * 255.
inline std::uint32_t Div255(std::uint32_t x) {
  // The offset 128 gives rounding, and adding x >> 8 corrects dividing by 256 to dividing by 255:
  // 65025 becomes 65153, then 65153 + 254 = 65407, and the last shift yields 255.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// The same for two 16-bit fields at once (bits 0-15 and 16-31), each <= 255 * 255.
inline std::uint32_t Div255x2(std::uint32_t x) {
  // A field peaks at 65025 + 128 + 254 = 65407, below 65536, so the lower one never carries into
  // the upper. The masks drop the upper field's bits that the shifts push down.
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Channel multipliers, 0 to 255; a larger one would break the bound Div255 relies on. 255 leaves a
// channel exactly as it was.
struct Factors {
  std::uint32_t r, g, b, a;
};

template <bool kSwap>
inline std::uint32_t Load(std::uint32_t s) {
  // Exchanges bits 0-7 with bits 16-23 and leaves green and alpha in place: 0xff112233 becomes
  // 0xff332211.
  if constexpr (kSwap)
    return (s & 0xff00ff00u) | (s & 0xffu) << 16 | ((s >> 16) & 0xffu);
  else
    return s;
}

template <bool kColour>
inline std::uint32_t Modulate(std::uint32_t s, const Factors& m) {
  // Alpha passes through unscaled here; BlendRow applies m.a itself, and CopyRow overwrites alpha.
  if constexpr (!kColour) {
    return s;
  } else {
    const std::uint32_t rb = Div255x2((((s >> 16) & 0xffu) * m.r) << 16 | (s & 0xffu) * m.b);
    const std::uint32_t g = Div255(((s >> 8) & 0xffu) * m.g);
    return (s & 0xff000000u) | rb | g << 8;
  }
}

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes (B, G, R, A per pixel, as the bytes lie in memory):
// every product of two bytes fits a lane, so one multiply serves eight channels.
inline __m128i Div255x8(__m128i x) {
  // The sums reach 65407, which fits only an unsigned lane, so the shifts must be logical: an
  // arithmetic one would smear the top bit of values above 32767.
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

template <bool kSwap>
inline __m128i SwapLanes(__m128i v) {
  if constexpr (kSwap)
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2)),
                               _MM_SHUFFLE(3, 0, 1, 2));
  else
    return v;
}

// Two pixels' modulated source channels, and each one's alpha in all four of its lanes.
template <bool kSwap, bool kModulate>
inline __m128i Source(__m128i half, __m128i mod, __m128i* alpha) {
  // Swapping comes first because the factors in mod are laid out in B, G, R, A order. The alpha
  // spread below is taken after modulation, so it already includes the global alpha.
  __m128i v = SwapLanes<kSwap>(half);
  if constexpr (kModulate) v = Div255x8(_mm_mullo_epi16(v, mod));
  *alpha =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  return v;
}

// Returns how many pixels were done, a multiple of four; the caller finishes the rest. For n = 10
// it returns 8.
template <bool kSwap, bool kModulate>
int BlendWide(std::uint32_t* d, const std::uint32_t* s, int n, const Factors& m) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
  const __m128i mod = _mm_setr_epi16(short(m.b), short(m.g), short(m.r), short(m.a), short(m.b),
                                     short(m.g), short(m.r), short(m.a));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // Unaligned loads and stores, since a clipped row can start at any pixel.
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i a0, a1;
    const __m128i s0 = Source<kSwap, kModulate>(_mm_unpacklo_epi8(sp, zero), mod, &a0);
    const __m128i s1 = Source<kSwap, kModulate>(_mm_unpackhi_epi8(sp, zero), mod, &a1);
    const __m128i d0 = _mm_unpacklo_epi8(dp, zero), d1 = _mm_unpackhi_epi8(dp, zero);
    // The two weights add up to 255, so the sum stays within 65025 and cannot wrap its lane.
    // Source 200 at alpha 128 over 100 gives 25600 + 12700 = 38300, which divides to 150.
    const __m128i o0 = Div255x8(
        _mm_add_epi16(_mm_mullo_epi16(s0, a0), _mm_mullo_epi16(d0, _mm_sub_epi16(full, a0))));
    const __m128i o1 = Div255x8(
        _mm_add_epi16(_mm_mullo_epi16(s1, a1), _mm_mullo_epi16(d1, _mm_sub_epi16(full, a1))));
    // The alpha lanes were blended along with the colours, so the OR sets them back to 255: the
    // target stays opaque.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_packus_epi16(o0, o1), opaque));
  }
  return i;
}

// Also serves a pure channel swap, where the colour factors are all 255 and the multiply changes
// nothing. Source alpha is ignored.
template <bool kSwap>
int CopyWide(std::uint32_t* d, const std::uint32_t* s, int n, const Factors& m) {
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xff000000u));
  const __m128i mod = _mm_setr_epi16(short(m.b), short(m.g), short(m.r), 255, short(m.b),
                                     short(m.g), short(m.r), 255);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i unused;
    const __m128i s0 = Source<kSwap, true>(_mm_unpacklo_epi8(sp, zero), mod, &unused);
    const __m128i s1 = Source<kSwap, true>(_mm_unpackhi_epi8(sp, zero), mod, &unused);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_packus_epi16(s0, s1), opaque));
  }
  return i;
}
#endif

template <bool kSwap, bool kColour>
void CopyRow(std::uint32_t* d, const std::uint32_t* s, int n, const Factors& m) {
  int i = 0;
#if defined(__SSE2__)
  // A plain copy skips the wide path and runs entirely in the loop below, which then only sets
  // alpha.
  if constexpr (kColour || kSwap) i = CopyWide<kSwap>(d, s, n, m);
#endif
  for (; i < n; ++i) d[i] = Modulate<kColour>(Load<kSwap>(s[i]), m) | 0xff000000u;
}

template <bool kSwap, bool kColour, bool kAlpha>
void BlendRow(std::uint32_t* d, const std::uint32_t* s, int n, const Factors& m) {
  int i = 0;
#if defined(__SSE2__)
  i = BlendWide < kSwap, kColour || kAlpha > (d, s, n, m);
#endif
  // Handles the pixels left over, or the whole row without SSE2. Both paths use the same rounding,
  // so no seam shows where one takes over.
  for (; i < n; ++i) {
    const std::uint32_t p = Modulate<kColour>(Load<kSwap>(s[i]), m);
    std::uint32_t a = p >> 24;
    // Scaled before na is derived, so the weights still total 255 and each packed field stays in
    // Div255x2's range.
    if constexpr (kAlpha) a = Div255(a * m.a);
    const std::uint32_t na = 255 - a, q = d[i];
    const std::uint32_t rb = Div255x2((p & 0x00ff00ffu) * a + (q & 0x00ff00ffu) * na);
    const std::uint32_t g = Div255(((p >> 8) & 0xffu) * a + ((q >> 8) & 0xffu) * na);
    d[i] = 0xff000000u | rb | g << 8;
  }
}

using RowFn = void (*)(std::uint32_t*, const std::uint32_t*, int, const Factors&);

// Decided once per call, which keeps tests on the modulation out of the pixel loops. Without
// blending mod.a has no effect, since copies are written opaque.
template <bool kSwap>
RowFn PickRowFor(const Mod& mod, bool blend) {
  const bool colour = mod.r != 255 || mod.g != 255 || mod.b != 255;
  if (!blend) return colour ? CopyRow<kSwap, true> : CopyRow<kSwap, false>;
  const bool alpha = mod.a != 255;
  if (colour) return alpha ? BlendRow<kSwap, true, true> : BlendRow<kSwap, true, false>;
  return alpha ? BlendRow<kSwap, false, true> : BlendRow<kSwap, false, false>;
}

RowFn PickRow(const Mod& mod, bool blend, bool swap) {
  return swap ? PickRowFor<true>(mod, blend) : PickRowFor<false>(mod, blend);
}

Box Intersect(const Box& a, const Box& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Disjoint boxes give zero sizes, not negative ones.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Where drawing may go: the clip within the destination.
Box Visible(const Pixels& dst, const Box& clip) {
  return Intersect(clip, {0, 0, dst.w, dst.h});
}

}  // namespace

void Copy(Pixels dst, Box clip, ConstPixels src, Box from, int toX, int toY, Mod mod, bool blend) {
  // Keep the source box inside the source, moving the destination with it.
  const Box inSrc = Intersect(from, {0, 0, src.w, src.h});
  // A source box starting at x = -3 loses three columns, so the destination moves three to the
  // right and the remaining pixels land where they would have.
  toX += inSrc.x - from.x;
  toY += inSrc.y - from.y;
  const Box to{toX, toY, inSrc.w, inSrc.h};
  const Box c = Intersect(to, Visible(dst, clip));
  if (c.w <= 0 || c.h <= 0 || (blend && mod.a == 0)) return;
  const RowFn row = PickRow(mod, blend, src.rgba);
  const Factors f{mod.r, mod.g, mod.b, mod.a};
  for (int y = c.y; y < c.y + c.h; ++y) {
    std::uint32_t* d = dst.px + std::ptrdiff_t(y) * dst.pitch + c.x;
    // Clipping on the left or top skips source pixels too: with toX = -5 and the clip at 0,
    // reading starts five columns in. Pitches count pixels, not bytes.
    const std::uint32_t* s =
        src.px + std::ptrdiff_t(inSrc.y + y - toY) * src.pitch + inSrc.x + (c.x - toX);
    row(d, s, c.w, f);
  }
}

void CopyScaled(Pixels dst, Box clip, ConstPixels src, Box from, float x0, float y0, float x1,
                float y1, Mod mod, bool blend, Scratch& scratch) {
  from = Intersect(from, {0, 0, src.w, src.h});
  // Negated comparisons also reject NaN edges. Past this point the divisions and the clamp in
  // sample have nonzero lengths to work with.
  if (from.w <= 0 || from.h <= 0 || !(x1 > x0) || !(y1 > y0) || (blend && mod.a == 0)) return;
  // Rounding edges rather than sizes lets boxes that share an edge meet without gap or overlap.
  const int ix0 = int(std::lround(x0)), iy0 = int(std::lround(y0));
  const int ix1 = int(std::lround(x1)), iy1 = int(std::lround(y1));
  const Box c = Intersect({ix0, iy0, ix1 - ix0, iy1 - iy0}, Visible(dst, clip));
  if (c.w <= 0 || c.h <= 0) return;
  // The source pixel under each covered pixel's centre.
  const double sx = double(from.w) / (double(x1) - x0), sy = double(from.h) / (double(y1) - y0);
  // The clamp matters at rounded edges: 4 source pixels drawn from 10.5 to 18.5 cover pixel 18,
  // whose centre maps to position 4, one past the end, and is held to 3.
  auto sample = [](double pos, int start, int len) {
    return start + std::clamp(int(std::floor(pos)), 0, len - 1);
  };
  scratch.cols.resize(std::size_t(c.w));
  scratch.row.resize(std::size_t(c.w));
  for (int i = 0; i < c.w; ++i)
    scratch.cols[std::size_t(i)] = sample((c.x + i + 0.5 - x0) * sx, from.x, from.w);
  const RowFn row = PickRow(mod, blend, src.rgba);
  const Factors f{mod.r, mod.g, mod.b, mod.a};
  const int* cols = scratch.cols.data();
  std::uint32_t* line = scratch.row.data();
  // No source row is negative, so the first pass always gathers.
  int lastSrcY = -1;
  for (int y = c.y; y < c.y + c.h; ++y) {
    const int srcY = sample((y + 0.5 - y0) * sy, from.y, from.h);
    if (srcY != lastSrcY) {  // rows repeat when scaling up: gather each source row once
      const std::uint32_t* s = src.px + std::ptrdiff_t(srcY) * src.pitch;
      for (int i = 0; i < c.w; ++i) line[i] = s[cols[i]];
      lastSrcY = srcY;
    }
    // The gathered line keeps the source's channel order; the row function does any swap.
    row(dst.px + std::ptrdiff_t(y) * dst.pitch + c.x, line, c.w, f);
  }
}

void Fill(Pixels dst, Box clip, Box r, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
          std::uint8_t alpha, bool blend) {
  const Box c = Intersect(r, Visible(dst, clip));
  if (c.w <= 0 || c.h <= 0 || (blend && alpha == 0)) return;
  const std::uint32_t colour =
      0xff000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
  // Without blending, alpha is disregarded and the colour is stored opaque.
  if (!blend || alpha == 255) {
    for (int y = c.y; y < c.y + c.h; ++y) {
      std::uint32_t* d = dst.px + std::ptrdiff_t(y) * dst.pitch + c.x;
      std::fill(d, d + c.w, colour);
    }
    return;
  }
  // The fill's share of each blend is constant, so it is multiplied once and only the target's
  // share is computed per pixel.
  const std::uint32_t a = alpha, na = 255 - a;
  const std::uint32_t rb = (colour & 0x00ff00ffu) * a, g = std::uint32_t(green) * a;
  for (int y = c.y; y < c.y + c.h; ++y) {
    std::uint32_t* d = dst.px + std::ptrdiff_t(y) * dst.pitch + c.x;
    for (int i = 0; i < c.w; ++i) {
      const std::uint32_t q = d[i];
      d[i] = 0xff000000u | Div255x2(rb + (q & 0x00ff00ffu) * na) |
             Div255(g + ((q >> 8) & 0xffu) * na) << 8;
    }
  }
}

}  // namespace engine::sdl::soft
