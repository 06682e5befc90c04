// compositor.h: the software screen's copies, blends, fills and scaled copies, through pixman.
// Pictures hold premultiplied 0xAARRGGBB pixels: a straight-alpha image is premultiplied once,
// when its picture is made, and every draw after that is one pixman pass (two for a colour
// tint, which pixman cannot fold into a blend).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

union pixman_image;

namespace engine::sdl::comp {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// Colour and alpha modulation of a copy (all 255: none).
struct Mod {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool colour() const { return r != 255 || g != 255 || b != 255; }
};

class Picture {
 public:
  Picture() = default;
  // Premultiplied from straight-alpha pixels: 0xAARRGGBB words, or bytes R, G, B, A (a
  // decoded image). pitch in pixels.
  static Picture FromArgb(const std::uint32_t* argb, int w, int h, int pitch);
  static Picture FromRgba(const std::uint8_t* rgba, int w, int h);
  // Already premultiplied 0xAARRGGBB, taken over as they are.
  static Picture FromPremultiplied(std::vector<std::uint32_t> px, int w, int h, bool opaque);
  // A screen's pixels (alpha ignored, left opaque), not owned.
  static Picture Screen(std::uint32_t* px, int w, int h, int pitch);
  Picture(Picture&& o) noexcept;
  Picture& operator=(Picture&& o) noexcept;
  ~Picture();

  explicit operator bool() const { return image_ != nullptr; }
  int width() const { return w_; }
  int height() const { return h_; }
  bool opaque() const { return opaque_; }  // every pixel at full alpha
  std::size_t bytes() const { return std::size_t(w_) * std::size_t(h_) * 4; }
  const std::uint32_t* pixels() const { return px_; }
  std::uint32_t* pixels() { return px_; }
  int pitch() const { return pitch_; }
  pixman_image* image() const { return image_; }

 private:
  void Make(std::uint32_t* px, int w, int h, int pitch, bool screen);
  pixman_image* image_ = nullptr;
  std::vector<std::uint32_t> own_;
  std::uint32_t* px_ = nullptr;
  int w_ = 0, h_ = 0, pitch_ = 0;
  bool opaque_ = false;
};

// Space the two-pass tint works in, kept by the caller so that frames allocate nothing.
struct Scratch {
  std::vector<std::uint32_t> px;
};

// Drawing on a screen picture. Pixels outside `clip` (and outside the screen) are left alone.
// blend false: the source replaces what is there (only for opaque sources and full alpha).
class Canvas {
 public:
  explicit Canvas(Picture& screen) : screen_(screen) {}
  // Limits every later draw to these disjoint boxes as well (none: the whole screen).
  void SetRegion(const Box* boxes, int n);

  // src's `from` box drawn at (toX, toY), unscaled.
  void Copy(const Picture& src, Box clip, Box from, int toX, int toY, Mod mod, bool blend);
  // src's `from` box scaled onto [x0, x1) × [y0, y1) in fractional pixels: edges round to the
  // nearest pixel and each covered pixel takes the source pixel under its centre.
  void CopyScaled(const Picture& src, Box clip, Box from, float x0, float y0, float x1, float y1,
                  Mod mod);
  // Rows of colour: each row y of `r` takes pixel (0, y - r.y + fromRow) of a one-pixel-wide
  // picture, in one composite (a gradient drawn at any width).
  void FillRows(const Picture& column, Box clip, Box r, int fromRow, Mod mod);
  // A rectangle of one straight-alpha colour; alpha 255 or blend false replaces.
  void Fill(Box clip, Box r, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
            std::uint8_t alpha, bool blend);

 private:
  Box Visible(Box clip) const;
  // True when the region is set and `b` (already clipped) touches none of its boxes: pixman
  // would find nothing to draw, after the cost of setting the composite up.
  bool OutsideRegion(const Box& b) const;
  // The composite of a prepared source image (transformed or not) through the modulation.
  void Composite(pixman_image* src, Box to, int srcX, int srcY, Mod mod, bool blend);
  Picture& screen_;
  Scratch scratch_;
  std::vector<Box> region_;  // empty: the whole screen
  Box regionExtent_;
};

// The screen picture `from` scaled onto `to` with bilinear filtering (a window that shows the
// screen shrunk or grown), only inside `box` of `to`.
void ScaleScreen(const Picture& from, Picture& to, Box dest, Box box);

}  // namespace engine::sdl::comp
