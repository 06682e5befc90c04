// sprite_raster.cpp: separable tent-filter resampling and nine-slice composition on the CPU.
#include "engine/backends/sdl/sprite_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::sdl {

namespace {

// Filter taps of one axis, flattened: output sample i reads count[i] source samples from
// first[i] with weights w[offset[i]...].
struct Taps {
  std::vector<int> first, count, offset;
  std::vector<float> w;
};

// Tent filter whose radius grows with the reduction, so downscaling averages every source
// pixel (no aliasing) and upscaling is bilinear. Edge taps clamp inside the region, so a
// nine-slice patch never samples its neighbours.
Taps MakeTaps(int srcLen, int dstLen) {
  Taps t;
  t.first.resize(std::size_t(dstLen));
  t.count.resize(std::size_t(dstLen));
  t.offset.resize(std::size_t(dstLen));
  const double ratio = double(srcLen) / double(dstLen);
  const double radius = std::max(1.0, ratio);
  std::vector<double> acc;
  for (int i = 0; i < dstLen; ++i) {
    const auto ui = std::size_t(i);
    const double c = (i + 0.5) * ratio - 0.5;
    const int lo = static_cast<int>(std::floor(c - radius)) + 1;
    const int hi = static_cast<int>(std::ceil(c + radius)) - 1;
    const int first = std::clamp(lo, 0, srcLen - 1);
    const int last = std::clamp(hi, 0, srcLen - 1);
    acc.assign(std::size_t(last - first + 1), 0.0);
    double sum = 0;
    for (int j = lo; j <= hi; ++j) {
      const double wt = 1.0 - std::abs(j - c) / radius;
      if (wt <= 0) continue;
      acc[std::size_t(std::clamp(j, 0, srcLen - 1) - first)] += wt;
      sum += wt;
    }
    t.offset[ui] = static_cast<int>(t.w.size());
    if (sum <= 0) {  // degenerate: nearest sample
      t.first[ui] = std::clamp(static_cast<int>(std::lround(c)), 0, srcLen - 1);
      t.count[ui] = 1;
      t.w.push_back(1.0f);
      continue;
    }
    t.first[ui] = first;
    t.count[ui] = static_cast<int>(acc.size());
    for (double v : acc) t.w.push_back(static_cast<float>(v / sum));
  }
  return t;
}

bool Uniform(const std::uint8_t* src, int srcStride, int sx, int sy, int sw, int sh) {
  std::uint32_t first;
  std::memcpy(&first, src + sy * srcStride + sx * 4, 4);
  for (int y = 0; y < sh; ++y) {
    const std::uint8_t* row = src + (sy + y) * srcStride + sx * 4;
    for (int x = 0; x < sw; ++x) {
      std::uint32_t v;
      std::memcpy(&v, row + x * 4, 4);
      if (v != first) return false;
    }
  }
  return true;
}

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::min(std::max(v + 0.5f, 0.0f), 255.0f));
}

}  // namespace

void ResampleRegion(const std::uint8_t* src, int srcStride, int sx, int sy, int sw, int sh,
                    std::uint8_t* dst, int dstStride, int dx, int dy, int dw, int dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (sw == dw && sh == dh) {
    for (int y = 0; y < sh; ++y) {
      std::copy_n(src + (sy + y) * srcStride + sx * 4, sw * 4, dst + (dy + y) * dstStride + dx * 4);
    }
    return;
  }
  // One colour throughout (a panel's middle) stays that colour at any size, as the filter gives.
  if (Uniform(src, srcStride, sx, sy, sw, sh)) {
    std::uint8_t px[4];
    std::copy_n(src + sy * srcStride + sx * 4, 4, px);
    if (px[3] == 0) px[0] = px[1] = px[2] = 0;
    for (int y = 0; y < dh; ++y) {
      std::uint8_t* o = dst + (dy + y) * dstStride + dx * 4;
      for (int x = 0; x < dw; ++x) std::copy_n(px, 4, o + x * 4);
    }
    return;
  }
  const Taps tx = MakeTaps(sw, dw);
  const Taps ty = MakeTaps(sh, dh);
  // Horizontal pass into premultiplied floats, one source row at a time into a ring of the rows
  // the vertical taps still need: a few rows of floats stay in cache, where a whole dw × sh
  // intermediate would be megabytes of fresh pages for every large sprite.
  const std::size_t rowLen = std::size_t(dw) * 4;
  int window = 1;
  for (int c : ty.count) window = std::max(window, c);
  std::vector<float> pre(std::size_t(sw) * 4);
  std::vector<float> ring(rowLen * std::size_t(window));
  std::vector<int> held(std::size_t(window), -1);  // source row in each ring slot
  auto midRow = [&](int y) -> const float* {
    float* out = ring.data() + std::size_t(y % window) * rowLen;
    if (held[std::size_t(y % window)] == y) return out;
    held[std::size_t(y % window)] = y;
    const std::uint8_t* row = src + (sy + y) * srcStride + sx * 4;
    for (int x = 0; x < sw; ++x) {
      const float a = row[x * 4 + 3];
      pre[std::size_t(x) * 4 + 0] = row[x * 4 + 0] * a;
      pre[std::size_t(x) * 4 + 1] = row[x * 4 + 1] * a;
      pre[std::size_t(x) * 4 + 2] = row[x * 4 + 2] * a;
      pre[std::size_t(x) * 4 + 3] = a;
    }
    for (int x = 0; x < dw; ++x) {
      const auto ux = std::size_t(x);
      const float* p = pre.data() + std::size_t(tx.first[ux]) * 4;
      const float* w = tx.w.data() + tx.offset[ux];
      float r = 0, g = 0, b = 0, a = 0;
      for (int k = 0; k < tx.count[ux]; ++k, p += 4) {
        r += p[0] * w[k];
        g += p[1] * w[k];
        b += p[2] * w[k];
        a += p[3] * w[k];
      }
      out[ux * 4 + 0] = r;
      out[ux * 4 + 1] = g;
      out[ux * 4 + 2] = b;
      out[ux * 4 + 3] = a;
    }
    return out;
  };
  // Vertical pass over whole rows (contiguous, so it vectorises), back to straight alpha.
  std::vector<float> acc(rowLen);
  for (int y = 0; y < dh; ++y) {
    const auto uy = std::size_t(y);
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int k = 0; k < ty.count[uy]; ++k) {
      const float w = ty.w[std::size_t(ty.offset[uy] + k)];
      const float* m = midRow(ty.first[uy] + k);
      for (std::size_t i = 0; i < rowLen; ++i) acc[i] += m[i] * w;
    }
    // Branch-free, so it vectorises: this loop was most of a large sprite's cost.
    std::uint8_t* out = dst + (dy + y) * dstStride + dx * 4;
    for (int x = 0; x < dw; ++x) {
      const float* v = acc.data() + std::size_t(x) * 4;
      std::uint8_t* o = out + x * 4;
      const bool ink = v[3] > 0.5f;  // below that the pixel is clear: no colour left to keep
      const float inv = ink ? 1.0f / v[3] : 0.0f;
      o[0] = ToByte(v[0] * inv);
      o[1] = ToByte(v[1] * inv);
      o[2] = ToByte(v[2] * inv);
      o[3] = ToByte(ink ? v[3] : 0.0f);
    }
  }
}

NineSlice LayoutNineSlice(const ImageData& img, const PixelRect& dst, float borderScale) {
  const float sw = float(img.width), sh = float(img.height);
  // border[] is left, bottom, right, top; clamp so opposite borders never overlap.
  float l = std::clamp(float(img.border[0]), 0.0f, sw);
  float r = std::clamp(float(img.border[2]), 0.0f, sw - l);
  float t = std::clamp(float(img.border[3]), 0.0f, sh);
  float b = std::clamp(float(img.border[1]), 0.0f, sh - t);
  const float s = borderScale > 0 ? borderScale : 1.0f;
  float dl = l * s, dr = r * s, dt = t * s, db = b * s;
  if (dl + dr > dst.w && dl + dr > 0) {
    const float f = std::max(dst.w, 0.0f) / (dl + dr);
    dl *= f;
    dr *= f;
  }
  if (dt + db > dst.h && dt + db > 0) {
    const float f = std::max(dst.h, 0.0f) / (dt + db);
    dt *= f;
    db *= f;
  }
  NineSlice n{};
  const float sxs[3][2] = {{0, l}, {l, sw - l - r}, {sw - r, r}};
  const float sys[3][2] = {{0, t}, {t, sh - t - b}, {sh - b, b}};
  const float dxs[3][2] = {
      {dst.x, dl}, {dst.x + dl, std::max(0.0f, dst.w - dl - dr)}, {dst.x + dst.w - dr, dr}};
  const float dys[3][2] = {
      {dst.y, dt}, {dst.y + dt, std::max(0.0f, dst.h - dt - db)}, {dst.y + dst.h - db, db}};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 2; ++k) {
      n.srcX[i][k] = sxs[i][k];
      n.srcY[i][k] = sys[i][k];
      n.dstX[i][k] = dxs[i][k];
      n.dstY[i][k] = dys[i][k];
    }
  }
  return n;
}

std::vector<std::uint8_t> RasterizeSprite(const ImageData& img, int w, int h, bool nine,
                                          float borderScale) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4, 0);
  if (w <= 0 || h <= 0 || img.width <= 0 || img.height <= 0) return out;
  const int srcStride = img.width * 4, dstStride = w * 4;
  if (!nine || !img.sliced()) {
    ResampleRegion(img.rgba.data(), srcStride, 0, 0, img.width, img.height, out.data(), dstStride,
                   0, 0, w, h);
    return out;
  }
  const NineSlice n = LayoutNineSlice(img, PixelRect{0, 0, float(w), float(h)}, borderScale);
  // Integer patch edges: rounding the edges (not the sizes) keeps the patches seamless.
  auto edges = [](const float spans[3][2], int* e) {
    for (int i = 0; i < 3; ++i) e[i] = static_cast<int>(std::lround(spans[i][0]));
    e[3] = static_cast<int>(std::lround(spans[2][0] + spans[2][1]));
  };
  int sx[4], sy[4], dx[4], dy[4];
  edges(n.srcX, sx);
  edges(n.srcY, sy);
  edges(n.dstX, dx);
  edges(n.dstY, dy);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      ResampleRegion(img.rgba.data(), srcStride, sx[col], sy[row], sx[col + 1] - sx[col],
                     sy[row + 1] - sy[row], out.data(), dstStride, dx[col], dy[row],
                     dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
    }
  }
  return out;
}

}  // namespace engine::sdl
