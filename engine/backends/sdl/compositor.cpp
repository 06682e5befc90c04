// compositor.cpp: pixman does the pixel work; this file only maps the drawer's boxes, fades and
// tints onto its operators.
#include "engine/backends/sdl/compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine::sdl::comp {

namespace {

Box Intersect(const Box& a, const Box& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

std::uint32_t Premultiply(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

// pixman's colours are 16 bits a channel, premultiplied.
pixman_color_t Colour16(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  auto pm = [a](std::uint8_t c) { return std::uint16_t(((c * a + 127) / 255) * 257); };
  return {pm(r), pm(g), pm(b), std::uint16_t(a * 257)};
}

struct Image {  // a pixman image reference that goes with its scope
  pixman_image_t* p = nullptr;
  explicit Image(pixman_image_t* i) : p(i) {}
  ~Image() {
    if (p) pixman_image_unref(p);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
};

// Maps destination x to source u = (x - x0) * s. Nearest sampling is to take floor(u); pixman
// takes floor(u - e) and holds s in 16.16 fixed point, so with `reach` destination pixels from
// the origin a sample can land up to reach × (rounding of s) early: the translation is nudged
// by that much, and an exact boundary (frequent with ratios like 600/630) falls as floor does.
pixman_transform_t ScaleFrom(double x0, double sx, double y0, double sy, int reach) {
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  auto nudge = [reach](double s, pixman_fixed_t f) {
    if (reach <= 0) return pixman_fixed_t(0);
    const double err = std::abs(s - pixman_fixed_to_double(f)) * reach;
    return pixman_fixed_t(pixman_fixed_e + std::ceil(err * 65536.0));
  };
  t.matrix[0][0] = pixman_double_to_fixed(sx);
  t.matrix[0][2] = pixman_double_to_fixed(-x0 * sx) + nudge(sx, t.matrix[0][0]);
  t.matrix[1][1] = pixman_double_to_fixed(sy);
  t.matrix[1][2] = pixman_double_to_fixed(-y0 * sy) + nudge(sy, t.matrix[1][1]);
  return t;
}

}  // namespace

// ---- pictures --------------------------------------------------------------------------------

Picture Picture::FromArgb(const std::uint32_t* argb, int w, int h, int pitch) {
  Picture p;
  if (w <= 0 || h <= 0) return p;
  p.own_.resize(std::size_t(w) * std::size_t(h));
  std::uint32_t minA = 255;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* s = argb + std::ptrdiff_t(y) * pitch;
    std::uint32_t* d = p.own_.data() + std::ptrdiff_t(y) * w;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = s[x], a = v >> 24;
      minA = std::min(minA, a);
      d[x] = Premultiply(a, (v >> 16) & 255, (v >> 8) & 255, v & 255);
    }
  }
  p.opaque_ = minA == 255;
  p.Make(p.own_.data(), w, h, w, false);
  return p;
}

Picture Picture::FromRgba(const std::uint8_t* rgba, int w, int h) {
  Picture p;
  if (w <= 0 || h <= 0) return p;
  p.own_.resize(std::size_t(w) * std::size_t(h));
  std::uint32_t minA = 255;
  for (std::size_t i = 0; i < p.own_.size(); ++i) {
    const std::uint8_t* s = rgba + i * 4;
    minA = std::min<std::uint32_t>(minA, s[3]);
    p.own_[i] = Premultiply(s[3], s[0], s[1], s[2]);
  }
  p.opaque_ = minA == 255;
  p.Make(p.own_.data(), w, h, w, false);
  return p;
}

Picture Picture::FromPremultiplied(std::vector<std::uint32_t> px, int w, int h, bool opaque) {
  Picture p;
  if (w <= 0 || h <= 0 || px.size() < std::size_t(w) * std::size_t(h)) return p;
  p.own_ = std::move(px);
  p.opaque_ = opaque;
  p.Make(p.own_.data(), w, h, w, false);
  return p;
}

Picture Picture::Screen(std::uint32_t* px, int w, int h, int pitch) {
  Picture p;
  p.opaque_ = true;
  if (px && w > 0 && h > 0) p.Make(px, w, h, pitch, true);
  return p;
}

void Picture::Make(std::uint32_t* px, int w, int h, int pitch, bool screen) {
  image_ =
      pixman_image_create_bits(screen ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w, h, px, pitch * 4);
  if (!image_) return;
  px_ = px;
  w_ = w;
  h_ = h;
  pitch_ = pitch;
}

Picture::Picture(Picture&& o) noexcept {
  *this = std::move(o);
}

Picture& Picture::operator=(Picture&& o) noexcept {
  if (this == &o) return *this;
  if (image_) pixman_image_unref(image_);
  // A vector's buffer stays where it is when the vector moves: the image still points at it.
  own_ = std::move(o.own_);
  image_ = std::exchange(o.image_, nullptr);
  px_ = std::exchange(o.px_, nullptr);
  w_ = std::exchange(o.w_, 0);
  h_ = std::exchange(o.h_, 0);
  pitch_ = std::exchange(o.pitch_, 0);
  opaque_ = std::exchange(o.opaque_, false);
  return *this;
}

Picture::~Picture() {
  if (image_) pixman_image_unref(image_);
}

// ---- drawing ---------------------------------------------------------------------------------

void Canvas::SetRegion(const Box* boxes, int n) {
  region_.assign(boxes, boxes + std::max(0, n));
  if (!region_.empty()) {
    int x0 = region_[0].x, y0 = region_[0].y, x1 = x0 + region_[0].w, y1 = y0 + region_[0].h;
    for (const Box& b : region_) {
      x0 = std::min(x0, b.x);
      y0 = std::min(y0, b.y);
      x1 = std::max(x1, b.x + b.w);
      y1 = std::max(y1, b.y + b.h);
    }
    regionExtent_ = {x0, y0, x1 - x0, y1 - y0};
  }
  if (!screen_) return;
  if (n <= 0) {
    pixman_image_set_clip_region32(screen_.image(), nullptr);
    return;
  }
  std::vector<pixman_box32_t> b(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    b[std::size_t(i)] = {boxes[i].x, boxes[i].y, boxes[i].x + boxes[i].w, boxes[i].y + boxes[i].h};
  pixman_region32_t r;
  pixman_region32_init_rects(&r, b.data(), n);
  pixman_image_set_clip_region32(screen_.image(), &r);  // copied in
  pixman_region32_fini(&r);
}

Box Canvas::Visible(Box clip) const {
  return Intersect(clip, {0, 0, screen_.width(), screen_.height()});
}

bool Canvas::OutsideRegion(const Box& b) const {
  if (region_.empty()) return false;
  auto meets = [&b](const Box& r) {
    const Box i = Intersect(b, r);
    return i.w > 0 && i.h > 0;
  };
  if (!meets(regionExtent_)) return true;
  return std::none_of(region_.begin(), region_.end(), meets);
}

void Canvas::Composite(pixman_image_t* src, Box to, int srcX, int srcY, Mod mod, bool blend) {
  const pixman_op_t op = blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  if (!mod.colour()) {
    if (mod.a == 255) {
      pixman_image_composite32(op, src, nullptr, screen_.image(), srcX, srcY, 0, 0, to.x, to.y,
                               to.w, to.h);
      return;
    }
    const pixman_color_t m{0, 0, 0, std::uint16_t(mod.a * 257)};
    Image mask(pixman_image_create_solid_fill(&m));
    pixman_image_composite32(op, src, mask.p, screen_.image(), srcX, srcY, 0, 0, to.x, to.y, to.w,
                             to.h);
    return;
  }
  // A colour tint multiplies each channel by its own factor, which pixman's blends cannot do
  // in the same pass: the source is modulated into scratch (a component-alpha mask), then
  // blended.
  scratch_.px.resize(std::size_t(to.w) * std::size_t(to.h));
  Image tmp(pixman_image_create_bits(PIXMAN_a8r8g8b8, to.w, to.h, scratch_.px.data(), to.w * 4));
  pixman_color_t m = Colour16(mod.r, mod.g, mod.b, mod.a);
  m.alpha = std::uint16_t(mod.a * 257);
  Image mask(pixman_image_create_solid_fill(&m));
  pixman_image_set_component_alpha(mask.p, 1);
  pixman_image_composite32(PIXMAN_OP_SRC, src, mask.p, tmp.p, srcX, srcY, 0, 0, 0, 0, to.w, to.h);
  pixman_image_composite32(op, tmp.p, nullptr, screen_.image(), 0, 0, 0, 0, to.x, to.y, to.w, to.h);
}

void Canvas::Copy(const Picture& src, Box clip, Box from, int toX, int toY, Mod mod, bool blend) {
  if (!screen_ || !src || (blend && mod.a == 0)) return;
  const Box inSrc = Intersect(from, {0, 0, src.width(), src.height()});
  toX += inSrc.x - from.x;
  toY += inSrc.y - from.y;
  const Box c = Intersect({toX, toY, inSrc.w, inSrc.h}, Visible(clip));
  if (c.w <= 0 || c.h <= 0 || OutsideRegion(c)) return;
  // An opaque source at full alpha replaces what is there (a plain copy); a fade always blends.
  blend = mod.a != 255 || (blend && !src.opaque());
  Composite(src.image(), c, inSrc.x + c.x - toX, inSrc.y + c.y - toY, mod, blend);
}

void Canvas::CopyScaled(const Picture& src, Box clip, Box from, float x0, float y0, float x1,
                        float y1, Mod mod) {
  if (!screen_ || !src || mod.a == 0) return;
  from = Intersect(from, {0, 0, src.width(), src.height()});
  if (from.w <= 0 || from.h <= 0 || !(x1 > x0) || !(y1 > y0)) return;
  const int ix0 = int(std::lround(x0)), iy0 = int(std::lround(y0));
  const int ix1 = int(std::lround(x1)), iy1 = int(std::lround(y1));
  const Box c = Intersect({ix0, iy0, ix1 - ix0, iy1 - iy0}, Visible(clip));
  if (c.w <= 0 || c.h <= 0 || OutsideRegion(c)) return;
  // A view of the `from` box, its edge pixels repeated: samples never reach past it.
  Image view(pixman_image_create_bits(
      PIXMAN_a8r8g8b8, from.w, from.h,
      const_cast<std::uint32_t*>(src.pixels()) + std::ptrdiff_t(from.y) * src.pitch() + from.x,
      src.pitch() * 4));
  if (!view.p) return;
  pixman_image_set_filter(view.p, PIXMAN_FILTER_NEAREST, nullptr, 0);
  pixman_image_set_repeat(view.p, PIXMAN_REPEAT_PAD);
  const double sx = double(from.w) / (double(x1) - x0), sy = double(from.h) / (double(y1) - y0);
  const bool blend = !(src.opaque() && mod.a == 255);
  // pixman's matrix holds the scale in 16.16 fixed point, whose rounding grows with the
  // distance from the transform's origin: tiles, each with its own origin, keep every sample
  // within a thousandth of a source pixel of where the exact mapping puts it.
  constexpr int kTile = 64;
  for (int ty = c.y; ty < c.y + c.h; ty += kTile) {
    for (int tx = c.x; tx < c.x + c.w; tx += kTile) {
      const Box tile{tx, ty, std::min(kTile, c.x + c.w - tx), std::min(kTile, c.y + c.h - ty)};
      if (OutsideRegion(tile)) continue;
      const pixman_transform_t t = ScaleFrom(double(x0) - tx, sx, double(y0) - ty, sy, kTile);
      pixman_image_set_transform(view.p, &t);
      Composite(view.p, tile, 0, 0, mod, blend);
    }
  }
}

void Canvas::FillRows(const Picture& column, Box clip, Box r, int fromRow, Mod mod) {
  if (!screen_ || !column || mod.a == 0) return;
  const Box c = Intersect(r, Visible(clip));
  if (c.w <= 0 || c.h <= 0 || OutsideRegion(c)) return;
  // The rows' colours with the fade and tint applied here (one pixel a row, the products
  // pixman's mask would give), so that the spread is one plain pass.
  const int h = column.height();
  scratch_.px.resize(std::size_t(h));
  const std::uint32_t ma = mod.a;
  const std::uint32_t mr = mod.colour() ? (mod.r * ma + 127) / 255 : ma;
  const std::uint32_t mg = mod.colour() ? (mod.g * ma + 127) / 255 : ma;
  const std::uint32_t mb = mod.colour() ? (mod.b * ma + 127) / 255 : ma;
  auto mul = [](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
  };
  const bool plain = !mod.colour() && ma == 255;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t v = column.pixels()[std::ptrdiff_t(y) * column.pitch()];
    scratch_.px[std::size_t(y)] = plain ? v
                                        : mul(v >> 24, ma) << 24 | mul((v >> 16) & 255, mr) << 16 |
                                              mul((v >> 8) & 255, mg) << 8 | mul(v & 255, mb);
  }
  Image view(pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, h, scratch_.px.data(), 4));
  if (!view.p) return;
  // Each row's one pixel spread along it by nearest sampling with a vanishing horizontal scale
  // (every column samples x = 0): pixman's scaled fast path, where repeating a picture one
  // pixel wide would go pixel by pixel through its general one.
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_fixed_e;
  pixman_image_set_transform(view.p, &t);
  pixman_image_set_filter(view.p, PIXMAN_FILTER_NEAREST, nullptr, 0);
  pixman_image_set_repeat(view.p, PIXMAN_REPEAT_PAD);
  const bool blend = !(column.opaque() && mod.a == 255);
  pixman_image_composite32(blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, view.p, nullptr, screen_.image(),
                           0, fromRow + c.y - r.y, 0, 0, c.x, c.y, c.w, c.h);
}

void Canvas::Fill(Box clip, Box r, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  std::uint8_t alpha, bool blend) {
  if (!screen_ || (blend && alpha == 0)) return;
  const Box c = Intersect(r, Visible(clip));
  if (c.w <= 0 || c.h <= 0 || OutsideRegion(c)) return;
  const bool replace = !blend || alpha == 255;
  const pixman_color_t colour = Colour16(red, green, blue, replace ? 255 : alpha);
  const pixman_rectangle16_t rect{std::int16_t(c.x), std::int16_t(c.y), std::uint16_t(c.w),
                                  std::uint16_t(c.h)};
  pixman_image_fill_rectangles(replace ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, screen_.image(), &colour,
                               1, &rect);
}

void ScaleScreen(const Picture& from, Picture& to, Box dest, Box box) {
  if (!from || !to || dest.w <= 0 || dest.h <= 0) return;
  const Box c = Intersect(Intersect(dest, box), {0, 0, to.width(), to.height()});
  if (c.w <= 0 || c.h <= 0) return;
  Image view(pixman_image_create_bits(PIXMAN_x8r8g8b8, from.width(), from.height(),
                                      const_cast<std::uint32_t*>(from.pixels()), from.pitch() * 4));
  if (!view.p) return;
  const pixman_transform_t t = ScaleFrom(double(dest.x), double(from.width()) / dest.w,
                                         double(dest.y), double(from.height()) / dest.h, 0);
  pixman_image_set_transform(view.p, &t);
  pixman_image_set_filter(view.p, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(view.p, PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_SRC, view.p, nullptr, to.image(), c.x, c.y, 0, 0, c.x, c.y,
                           c.w, c.h);
}

}  // namespace engine::sdl::comp
