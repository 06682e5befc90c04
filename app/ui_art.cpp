// ui_art.cpp: shapes from signed distances, anti-aliased over one pixel.
#include "app/ui_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "app/scenes.h"
#include "engine/context.h"

namespace app::art {
namespace {

using engine::ImageData;
using engine::Sprite;

// Every shape once per run; sprites are immutable and shared by all scenes.
struct Cache {
  std::map<std::string, Sprite> sprites;
};

// Keeps every shape once; sprites are immutable and shared by all scenes.
Sprite Cached(const std::string& key, const std::function<ImageData()>& make) {
  auto& cache = engine::PerRun<Cache>().sprites;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // A hit returns before this call, so the key has to name every parameter that changes the
  // pixels; otherwise one shape would be handed out for another.
  ImageData img = make();
  img.name = "ui/" + key;
  Sprite s = std::make_shared<const ImageData>(std::move(img));
  cache[key] = s;
  return s;
}

ImageData Blank(int w, int h) {
  ImageData img;
  img.width = w;
  img.height = h;
  img.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
  return img;
}

void Put(ImageData& img, int x, int y, float r, float g, float b, float a) {
  // Rows are packed at four bytes a pixel: in an image 4 wide, x = 1 and y = 2 start at byte (2 *
  // 4 + 1) * 4 = 36. Callers keep x and y inside the image.
  std::size_t i = (std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4;
  auto to8 = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  img.rgba[i] = to8(r);
  img.rgba[i + 1] = to8(g);
  img.rgba[i + 2] = to8(b);
  img.rgba[i + 3] = to8(a);
}

// Coverage of a shape whose signed distance (negative inside) is d, in pixels.
float Cover(float d) {
  // An edge through the pixel's centre gives 0.5; half a pixel further in gives 1 and half a pixel
  // further out gives 0.
  return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Signed distance to a rounded box centred at the origin with half extents hx, hy.
float RoundBox(float x, float y, float hx, float hy, float r) {
  // q is measured from the centre of the corner's circle. With hx = hy = 10 and r = 4, the point
  // (10, 0) gives qx = 4 and qy = -6, so the result is 4 + 0 - 4 = 0, on the edge; the origin
  // gives 0 - 6 - 4 = -10.
  float qx = std::abs(x) - hx + r, qy = std::abs(y) - hy + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void Slice(ImageData& img, int b) {
  for (int& v : img.border) v = b;
}

}  // namespace

Sprite RoundedRect(int radius) {
  return Cached("rounded" + std::to_string(radius), [radius] {
    // Two corners plus four pixels: radius 16 gives 36 pixels, and the border of 17 on each side
    // leaves a 2-pixel middle to stretch.
    int n = radius * 2 + 4;
    ImageData img = Blank(n, n);
    float h = n * 0.5f;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        Put(img, x, y, 1, 1, 1, Cover(RoundBox(x + 0.5f - h, y + 0.5f - h, h, h, float(radius))));
    Slice(img, radius + 1);
    return img;
  });
}

Sprite RoundedOutline(int radius, int thickness) {
  return Cached("outline" + std::to_string(radius) + "_" + std::to_string(thickness),
                [radius, thickness] {
                  int n = radius * 2 + 4;
                  ImageData img = Blank(n, n);
                  float h = n * 0.5f;
                  for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x) {
                      float d = RoundBox(x + 0.5f - h, y + 0.5f - h, h, h, float(radius));
                      // Keeps what is inside the shape but outside the same shape moved in by
                      // thickness. With thickness 3, d = -1 gives 1 * (1 - 0) = 1 and d = -5 gives
                      // 1 * (1 - 1) = 0.
                      float a = Cover(d) * (1 - Cover(d + float(thickness)));
                      Put(img, x, y, 1, 1, 1, a);
                    }
                  Slice(img, radius + 1);
                  return img;
                });
}

Sprite Shadow(int radius, int blur) {
  return Cached("shadow" + std::to_string(radius) + "_" + std::to_string(blur), [radius, blur] {
    int n = (radius + blur) * 2 + 4;
    ImageData img = Blank(n, n);
    float h = n * 0.5f;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float d = RoundBox(x + 0.5f - h, y + 0.5f - h, h - blur, h - blur, float(radius));
        // Falls from 1 at 0.35 blur inside the box to 0 at 0.65 blur outside it; for blur 14 that
        // is 4.9 and 9.1 pixels, within the margin left around the box. The next line eases both
        // ends of the ramp.
        float t = std::clamp(1 - (d + blur * 0.35f) / float(blur), 0.0f, 1.0f);
        Put(img, x, y, 0, 0, 0, t * t * (3 - 2 * t));
      }
    Slice(img, radius + blur + 1);
    return img;
  });
}

Sprite Circle(int diameter) {
  return Cached("circle" + std::to_string(diameter), [diameter] {
    ImageData img = Blank(diameter, diameter);
    float c = diameter * 0.5f;
    for (int y = 0; y < diameter; ++y)
      for (int x = 0; x < diameter; ++x) {
        float dx = x + 0.5f - c, dy = y + 0.5f - c;
        // The added 0.5 shrinks the radius by half a pixel, so coverage reaches 0 right at the
        // image's edge instead of being cut off there.
        Put(img, x, y, 1, 1, 1, Cover(std::sqrt(dx * dx + dy * dy) - c + 0.5f));
      }
    return img;
  });
}

Sprite Star(int size) {
  return Cached("star" + std::to_string(size), [size] {
    ImageData img = Blank(size, size);
    // Five-pointed star as a polygon; coverage from 4 × 4 samples per pixel.
    const float kPi = 3.14159265f;
    float cx = size * 0.5f, cy = size * 0.53f, ro = size * 0.49f, ri = ro * 0.45f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
      float ang = -kPi / 2 + float(i) * kPi / 5;
      float r = i % 2 ? ri : ro;
      px[i] = cx + r * std::cos(ang);
      py[i] = cy + r * std::sin(ang);
    }
    // Even-odd test: each polygon edge crossed to the right of the point flips the result. The
    // first condition drops horizontal edges, so the division never has a zero divisor.
    auto inside = [&](float x, float y) {
      bool in = false;
      for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) &&
            x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
          in = !in;
      return in;
    };
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
        Put(img, x, y, 1, 1, 1, hits / 16.0f);
      }
    return img;
  });
}

Sprite EdgeGlow(int depth) {
  return Cached("glow" + std::to_string(depth), [depth] {
    int n = depth * 2 + 4;
    ImageData img = Blank(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float d = float(std::min(std::min(x, y), std::min(n - 1 - x, n - 1 - y)));
        float t = std::clamp(1 - d / float(depth), 0.0f, 1.0f);
        // The power makes the glow drop quickly away from the edge: halfway in, t = 0.5 gives an
        // alpha of about 0.29.
        Put(img, x, y, 1, 1, 1, std::pow(t, 1.8f));
      }
    Slice(img, depth + 1);
    return img;
  });
}

Sprite Gradient(engine::Color top, engine::Color bottom) {
  char key[96];
  // Alpha is left out of the key because the pixels are drawn opaque whatever the two alphas are.
  // Colours that agree to three decimals share one sprite.
  std::snprintf(key, sizeof key, "grad%.3f_%.3f_%.3f_%.3f_%.3f_%.3f", top.r, top.g, top.b, bottom.r,
                bottom.g, bottom.b);
  return Cached(key, [top, bottom] {
    const int h = 256;
    ImageData img = Blank(4, h);
    for (int y = 0; y < h; ++y) {
      engine::Color c = engine::Color::Lerp(top, bottom, float(y) / float(h - 1));
      for (int x = 0; x < 4; ++x) Put(img, x, y, c.r, c.g, c.b, 1);
    }
    return img;
  });
}

Sprite Pill(int width, int height) {
  return Cached("pill" + std::to_string(width) + "x" + std::to_string(height), [width, height] {
    ImageData img = Blank(width, height);
    float hx = width * 0.5f, hy = height * 0.5f;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Half the height as the radius makes the ends half circles. No border is set, so the
        // shape is not nine-sliced.
        float d = RoundBox(x + 0.5f - hx, y + 0.5f - hy, hx, hy, hy);
        // A lighter band along the top gives the bar some depth.
        float shade = y < height * 0.45f ? 1.0f : 0.88f;
        Put(img, x, y, shade, shade, shade, Cover(d));
      }
    return img;
  });
}

Sprite Clock(int size) {
  return Cached("clock" + std::to_string(size), [size] {
    ImageData img = Blank(size, size);
    float c = size * 0.5f, r = c - 1;
    float ring = size * 0.12f;
    // Distance from a point to the segment a-b. Clamping the projection rounds the tips; a and b
    // must differ, since their squared distance is the divisor.
    auto seg = [](float x, float y, float ax, float ay, float bx, float by) {
      float vx = bx - ax, vy = by - ay, wx = x - ax, wy = y - ay;
      float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
      float dx = wx - vx * t, dy = wy - vy * t;
      return std::sqrt(dx * dx + dy * dy);
    };
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        float d = std::sqrt((px - c) * (px - c) + (py - c) * (py - c));
        float a = Cover(d - r) * (1 - Cover(d - (r - ring)));
        float hand =
            std::min(seg(px, py, c, c, c, c - r * 0.55f), seg(px, py, c, c, c + r * 0.4f, c));
        // Taking the larger value joins ring, hands and hub without adding up coverage where they
        // overlap. At size 100 a hand is 12 pixels thick and the hub's radius is 9.
        a = std::max(a, Cover(hand - size * 0.06f));
        a = std::max(a, Cover(d - size * 0.09f));
        Put(img, x, y, 1, 1, 1, a);
      }
    return img;
  });
}

}  // namespace app::art

void app::stores::ArtCache(engine::Context& c) {
  // Cache sits in this file's unnamed namespace, so its store has to be made here; MakeStores
  // calls this after the game's own stores.
  c.Make<app::art::Cache>();
}
