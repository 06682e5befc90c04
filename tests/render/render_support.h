// render_support.h: small helpers for render tests: solid sprites, draw commands, pixel probes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/image.h"
#include "engine/render.h"

namespace render_test {

// Builds the images, frames and draw commands that render tests feed to a drawer, and reads pixels
// back to judge the result. Solid makes a sprite for SpriteCmd to wrap, Frame supplies the list
// such commands are pushed onto, and At, Near and Count probe the picture, helped by the colour
// predicates at the end.
struct Rgba {
  int r, g, b, a;
};

// Rows are tightly packed, four bytes a pixel, so (2, 1) in a 10-wide image starts at byte 48. x
// and y are not checked and must lie inside the image.
inline Rgba At(const engine::ImageData& img, int x, int y) {
  const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Alpha is not compared, so pixels of one colour but different opacity are near.
inline bool Near(Rgba p, Rgba q, int tol = 3) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  return d(p.r, q.r) <= tol && d(p.g, q.g) <= tol && d(p.b, q.b) <= tol;
}

// Pixels inside [x0, x1) × [y0, y1) for which pred holds.
inline int Count(const engine::ImageData& img, int x0, int y0, int x1, int y1,
                 const std::function<bool(Rgba)>& pred) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += pred(At(img, x, y)) ? 1 : 0;
  }
  return n;
}

// Channels are narrowed to a byte, so they must be 0 to 255: 256 would wrap to 0.
inline std::shared_ptr<engine::ImageData> Solid(int w, int h, Rgba c) {
  auto img = std::make_shared<engine::ImageData>();
  img->width = w;
  img->height = h;
  img->rgba.resize(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < img->rgba.size(); i += 4) {
    img->rgba[i] = std::uint8_t(c.r);
    img->rgba[i + 1] = std::uint8_t(c.g);
    img->rgba[i + 2] = std::uint8_t(c.b);
    img->rgba[i + 3] = std::uint8_t(c.a);
  }
  return img;
}

inline engine::DrawList Frame(int w, int h, engine::Color bg = engine::Color::White()) {
  engine::DrawList dl;
  dl.width = w;
  dl.height = h;
  dl.viewport = {0, 0, float(w), float(h)};
  dl.background = bg;
  return dl;
}

inline engine::DrawCmd SpriteCmd(engine::Sprite s, engine::PixelRect dst) {
  engine::DrawCmd c;
  c.kind = engine::DrawCmd::Kind::Sprite;
  c.sprite = std::move(s);
  c.dst = dst;
  return c;
}

inline engine::DrawCmd TextCmd(std::string text, engine::PixelRect dst, float size,
                               engine::Color color = engine::Color::Black()) {
  engine::DrawCmd c;
  c.kind = engine::DrawCmd::Kind::Text;
  c.text = std::move(text);
  c.dst = dst;
  c.fontSize = size;
  c.color = color;
  return c;
}

inline bool Dark(Rgba p) {
  return p.r < 110 && p.g < 110 && p.b < 110;
}
inline bool Reddish(Rgba p) {
  return p.r > 180 && p.g < 90 && p.b < 90;
}
inline bool White(Rgba p) {
  return p.r > 250 && p.g > 250 && p.b > 250;
}

}  // namespace render_test
