// image.h: decoded RGBA images (sprites, textures) and their PNG/JPEG codecs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Pixels of a picture still being decoded (loaded ahead of its first use).
class PendingPixels {
 public:
  virtual ~PendingPixels() = default;
  // Waits for the decode, or runs it if it has not started; false when it failed.
  virtual bool Take(std::vector<std::uint8_t>* rgba) = 0;
};

// What drawing a picture can skip, worked out once from its pixels (and borders).
struct ImageFacts {
  std::uint64_t uid = 0;     // the pixels these describe; 0: not worked out yet
  bool opaque = false;       // every pixel at full alpha
  bool uniformRows = false;  // every row one colour (a gradient, a plain fill)
  // The fully transparent box round the centre (x0, y0, x1, y1), in source pixels; empty: none.
  int hole[4] = {0, 0, 0, 0};
  // Sliced, with a clear middle and edges that do not change along their length (a frame).
  bool frame = false;
};

// Straight (non-premultiplied) RGBA8, rows top to bottom.
struct ImageData {
  std::string name;  // resource name for sprites; "" for textures made at run time
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  // Nine-slice borders in pixels (left, bottom, right, top); all 0 = simple sprite.
  int border[4] = {0, 0, 0, 0};
  // Changes whenever the pixels change, so renderers can cache uploads.
  std::uint64_t uid = NextUid();
  // Set while rgba is still being decoded; EnsurePixels fills rgba and clears it.
  std::shared_ptr<PendingPixels> pending;
  // Worked out at decode (FactsOf brings them up to date for pixels changed since).
  ImageFacts facts;

  static std::uint64_t NextUid();
  void Touch() { uid = NextUid(); }
  bool sliced() const { return border[0] || border[1] || border[2] || border[3]; }
};

using Sprite = std::shared_ptr<const ImageData>;  // empty = no sprite
using Texture2D = std::shared_ptr<ImageData>;

// Main thread, before reading a sprite's pixels: fills them in if they are still pending. A
// failed decode leaves rgba empty (the sprite draws as no picture).
void EnsurePixels(const ImageData& img);

// Works out the image's facts for its current pixels and borders.
void ComputeFacts(ImageData& img);
// The facts of its current pixels (main thread, pixels present): worked out again only when
// the pixels changed since.
const ImageFacts& FactsOf(const ImageData& img);

// Name a sprite reports back; "" for none.
inline const std::string& SpriteName(const Sprite& s) {
  static const std::string kNone;
  return s ? s->name : kNone;
}

// Width and height from a PNG or JPEG header, without decoding any pixels; false (and *error)
// when the header cannot be read.
bool ReadImageSize(std::span<const std::uint8_t> bytes, int* width, int* height,
                   std::string* error = nullptr);
// Decoders return an image with width 0 on failure and set *error.
ImageData DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::vector<std::uint8_t> EncodePng(const ImageData& img);
std::vector<std::uint8_t> EncodeJpeg(const ImageData& img, int quality);

}  // namespace engine
