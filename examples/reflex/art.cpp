// art.cpp: the pictures are drawn once per run and shared; each is a few kilobytes.
#include "reflex/art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace reflex {
namespace {

// Each picture is computed pixel by pixel into an RGBA buffer: Blank gives a fully transparent
// image, a loop works out grey and coverage for each pixel, and Put stores them. Coordinates are
// taken at pixel centres (x + 0.5), which keeps the shapes symmetric.
std::shared_ptr<engine::ImageData> Blank(const std::string& name, int w, int h) {
  auto img = std::make_shared<engine::ImageData>();
  img->name = name;
  img->width = w;
  img->height = h;
  img->rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
  return img;
}

void Put(engine::ImageData& img, int x, int y, float grey, float alpha) {
  auto* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
  const auto v = std::uint8_t(std::clamp(grey, 0.0f, 1.0f) * 255 + 0.5f);
  p[0] = p[1] = p[2] = v;
  p[3] = std::uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f);
}

}  // namespace

engine::Sprite Disc() {
  constexpr int kSize = 256;
  auto img = Blank("reflex:disc", kSize, kSize);
  const float r = kSize / 2.0f - 2;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Lit from the upper left: brighter towards the highlight, a darker rim.
      const float hx = dx + r * 0.35f, hy = dy + r * 0.35f;
      const float glow = std::max(0.0f, 1 - std::sqrt(hx * hx + hy * hy) / (r * 0.9f));
      const float shade = 0.78f + 0.22f * glow - 0.12f * std::pow(d / r, 6.0f);
      // Coverage falls from 1 to 0 across one pixel around the radius of 126: a distance of 125.5
      // is opaque, 126 is half covered and 126.5 is clear.
      Put(*img, x, y, shade, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
    }
  }
  return img;
}

engine::Sprite RoundedRect() {
  constexpr int kSize = 64, kCorner = 24;
  auto img = Blank("reflex:rounded", kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The nearest point of the inner square 24..40 makes one distance test serve edges and
      // corners: the pixel at (0, 32) is 23.5 away and opaque, the one at (0, 0) about 33.2 away
      // and clear.
      const float cx = std::clamp(x + 0.5f, float(kCorner), float(kSize - kCorner));
      const float cy = std::clamp(y + 0.5f, float(kCorner), float(kSize - kCorner));
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      Put(*img, x, y, 1, std::clamp(kCorner - d + 0.5f, 0.0f, 1.0f));
    }
  }
  for (int& b : img->border) b = kCorner;
  return img;
}

engine::Sprite Backdrop() {
  constexpr int kHeight = 256;
  auto img = Blank("reflex:backdrop", 4, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // Dividing by kHeight - 1 lets the last row reach t = 1, so grey runs from 1 to 0.65.
    const float t = float(y) / (kHeight - 1);
    for (int x = 0; x < 4; ++x) Put(*img, x, y, 1 - 0.35f * t, 1);
  }
  return img;
}

}  // namespace reflex
