// image.cpp: PNG (libpng to read, stb to write) and JPEG (libjpeg-turbo; stb writes them in the
// web build) codecs of RGBA images.
#include "engine/image.h"

#include <png.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Larger images are refused before any pixel memory is allocated (a 64-byte header can
// claim gigapixels).
constexpr long long kMaxPixels = 64LL * 1024 * 1024;
// The side limit also keeps the int row strides small: 16384 * 4 is 65536 bytes.
constexpr int kMaxSide = 16384;

void SetError(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
}

// Both limits are needed: 16384x4096 is exactly kMaxPixels and passes, while 16384x16384 has legal
// sides but four times too many pixels. The sides are tested first, so the product cannot
// overflow.
bool SizeAcceptable(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

bool IsPng(std::span<const std::uint8_t> b) {
  static const std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

// Room for a decoder's pixels, not zeroed first: a vector's zeroing, built for size as the
// browser's code is, goes a byte at a time and costs more than the decode. Copied into the
// image once filled.
std::unique_ptr<std::uint8_t[]> DecoderBuffer(std::size_t size) {
  return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]);
}

// libpng checks every chunk's CRC and copes with empty or split IDAT chunks; the header is
// read first so a hostile size is refused before any pixel memory exists.
ImageData DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
  ImageData img;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    SetError(error, std::string("malformed PNG: ") + png.message);
    png_image_free(&png);
    return img;
  }
  if (!SizeAcceptable(png.width, png.height)) {
    SetError(error, "PNG dimensions out of range: " + std::to_string(png.width) + "x" +
                        std::to_string(png.height));
    png_image_free(&png);
    return img;
  }
  png.format = PNG_FORMAT_RGBA;
  const std::size_t size = PNG_IMAGE_SIZE(png);
  const auto px = DecoderBuffer(size);
  if (!png_image_finish_read(&png, nullptr, px.get(), 0, nullptr)) {
    SetError(error, std::string("malformed PNG: ") + png.message);
    png_image_free(&png);
    return img;
  }
  img.width = int(png.width);
  img.height = int(png.height);
  img.rgba.assign(px.get(), px.get() + size);
  return img;
}

// Owns a TurboJPEG handle so that each early return releases it; copying is disabled because two
// owners would destroy it twice.
struct TjHandle {
  tjhandle h;
  explicit TjHandle(tjhandle handle) : h(handle) {}
  ~TjHandle() {
    if (h) tjDestroy(h);
  }
  TjHandle(const TjHandle&) = delete;
  TjHandle& operator=(const TjHandle&) = delete;
};

ImageData DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
  ImageData img;
  TjHandle tj(tjInitDecompress());
  if (!tj.h) {
    SetError(error, "JPEG decoder unavailable");
    return img;
  }
  if (bytes.size() > ULONG_MAX) {
    SetError(error, "JPEG too large");
    return img;
  }
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.h, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h,
                          &subsamp, &colorspace) != 0) {
    SetError(error, std::string("malformed JPEG: ") + tjGetErrorStr2(tj.h));
    return img;
  }
  if (!SizeAcceptable(w, h)) {
    SetError(error, "JPEG dimensions out of range: " + std::to_string(w) + "x" + std::to_string(h));
    return img;
  }
  const std::size_t size = static_cast<std::size_t>(w) * h * 4;
  const auto px = DecoderBuffer(size);
  // Progressive files with absurd scan counts are a known decoder time bomb.
  if (tjDecompress2(tj.h, bytes.data(), static_cast<unsigned long>(bytes.size()), px.get(), w,
                    w * 4, h, TJPF_RGBA, TJFLAG_LIMITSCANS) != 0 &&
      tjGetErrorCode(tj.h) == TJERR_FATAL) {
    SetError(error, std::string("malformed JPEG: ") + tjGetErrorStr2(tj.h));
    return img;
  }
  // A warning (for example a truncated scan) still yields a usable picture, as viewers show it.
  img.width = w;
  img.height = h;
  img.rgba.assign(px.get(), px.get() + size);
  return img;
}

// Guards the encoders, which read width * height * 4 bytes through a raw pointer and would run
// past a shorter buffer.
bool Consistent(const ImageData& img) {
  return SizeAcceptable(img.width, img.height) &&
         img.rgba.size() == static_cast<std::size_t>(img.width) * img.height * 4;
}

}  // namespace

void EnsurePixels(const ImageData& img) {
  if (!img.pending) return;
  // Sprites are made non-const and shared as const; only their pending pixels change here.
  auto& m = const_cast<ImageData&>(img);
  std::shared_ptr<PendingPixels> p = std::move(m.pending);
  if (!p->Take(&m.rgba)) m.rgba.clear();
  ComputeFacts(m);
}

namespace {

bool Valid(const ImageData& img) {
  return img.width > 0 && img.height > 0 &&
         img.rgba.size() == std::size_t(img.width) * std::size_t(img.height) * 4;
}

std::uint8_t AlphaAt(const ImageData& img, int x, int y) {
  return img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4 + 3];
}

bool UniformRows(const ImageData& img) {
  const std::size_t row = std::size_t(img.width) * 4;
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* p = img.rgba.data() + std::size_t(y) * row;
    for (std::size_t i = 4; i < row; ++i)
      if (p[i] != p[i % 4]) return false;
  }
  return true;
}

// The transparent box through the centre, shrunk until a glow's rounded corners leave it.
void FindHole(const ImageData& img, int out[4]) {
  const int w = img.width, ht = img.height;
  auto alpha = [&](int x, int y) { return AlphaAt(img, x, y); };
  if (w < 64 || ht < 64 || alpha(w / 2, ht / 2) != 0) return;
  int x0 = w / 2, x1 = w / 2 + 1, y0 = ht / 2, y1 = ht / 2 + 1;
  while (x0 > 0 && alpha(x0 - 1, ht / 2) == 0) --x0;
  while (x1 < w && alpha(x1, ht / 2) == 0) ++x1;
  while (y0 > 0 && alpha(w / 2, y0 - 1) == 0) --y0;
  while (y1 < ht && alpha(w / 2, y1) == 0) ++y1;
  auto clear = [&](int a0, int b0, int a1, int b1) {
    for (int y = b0; y < b1; ++y)
      for (int x = a0; x < a1; ++x)
        if (alpha(x, y) != 0) return false;
    return true;
  };
  const int step = std::max(4, std::min(x1 - x0, y1 - y0) / 32);
  for (; 4LL * (x1 - x0) * (y1 - y0) >= static_cast<long long>(w) * ht;
       x0 += step, y0 += step, x1 -= step, y1 -= step) {
    if (clear(x0, y0, x1, y1)) {
      out[0] = x0;
      out[1] = y0;
      out[2] = x1;
      out[3] = y1;
      return;
    }
  }
}

bool FrameShaped(const ImageData& img) {
  if (!img.sliced()) return false;
  const int w = img.width, h = img.height;
  // The slices as the nine-slice layout clamps them.
  const int l = std::clamp(img.border[0], 0, w), r = std::clamp(img.border[2], 0, w - l);
  const int t = std::clamp(img.border[3], 0, h), b = std::clamp(img.border[1], 0, h - t);
  auto px = [&](int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, &img.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4], 4);
    return v;
  };
  bool ok = w - l - r > 0 && h - t - b > 0;
  for (int y = t; ok && y < h - b; ++y)
    for (int x = l; ok && x < w - r; ++x) ok = AlphaAt(img, x, y) == 0;
  // Top and bottom rows the same along the middle; left and right columns likewise.
  auto rows = [&](int from, int to) {
    for (int y = from; ok && y < to; ++y)
      for (int x = l; ok && x < w - r; ++x) ok = px(x, y) == px(l, y);
  };
  auto cols = [&](int from, int to) {
    for (int x = from; ok && x < to; ++x)
      for (int y = t; ok && y < h - b; ++y) ok = px(x, y) == px(x, t);
  };
  rows(0, t);
  rows(h - b, h);
  cols(0, l);
  cols(w - r, w);
  return ok;
}

}  // namespace

void ComputeFacts(ImageData& img) {
  ImageFacts f;
  f.uid = img.uid;
  if (Valid(img)) {
    f.opaque = true;
    for (std::size_t i = 3; f.opaque && i < img.rgba.size(); i += 4) f.opaque = img.rgba[i] == 255;
    f.uniformRows = UniformRows(img);
    FindHole(img, f.hole);
    f.frame = FrameShaped(img);
  }
  img.facts = f;
}

const ImageFacts& FactsOf(const ImageData& img) {
  // Sprites are shared as const; their facts are filled in here on the main thread only, as
  // their pending pixels are.
  if (img.facts.uid != img.uid) ComputeFacts(const_cast<ImageData&>(img));
  return img.facts;
}

// Counting starts at 1. Relaxed order is enough because only the uniqueness of the number matters,
// not its order against other memory.
std::uint64_t ImageData::NextUid() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Reads the header without decoding pixels. SizeAcceptable is not applied here, so a size reported
// by this function can still be refused by DecodeImage.
bool ReadImageSize(std::span<const std::uint8_t> bytes, int* width, int* height,
                   std::string* error) {
  if (IsPng(bytes)) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const bool ok = png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) != 0;
    if (!ok) SetError(error, std::string("malformed PNG: ") + png.message);
    png_image_free(&png);
    // PNG sides are unsigned 32-bit values, so they are checked before being narrowed to int.
    if (!ok || png.width > INT_MAX || png.height > INT_MAX) return false;
    *width = int(png.width);
    *height = int(png.height);
    return true;
  }
  if (IsJpeg(bytes)) {
    TjHandle tj(tjInitDecompress());
    int subsamp = 0, colorspace = 0;
    if (!tj.h || bytes.size() > ULONG_MAX ||
        tjDecompressHeader3(tj.h, bytes.data(), static_cast<unsigned long>(bytes.size()), width,
                            height, &subsamp, &colorspace) != 0) {
      SetError(error, "malformed JPEG header");
      return false;
    }
    return true;
  }
  SetError(error, bytes.empty() ? "empty image data" : "unknown image format (not PNG or JPEG)");
  return false;
}

ImageData DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
  ImageData img;
  if (IsPng(bytes)) {
    img = DecodePng(bytes, error);
  } else if (IsJpeg(bytes)) {
    img = DecodeJpeg(bytes, error);
  } else {
    SetError(error, bytes.empty() ? "empty image data" : "unknown image format (not PNG or JPEG)");
    return {};
  }
  if (img.width > 0) ComputeFacts(img);  // a decoded picture carries its facts from the start
  return img;
}

std::vector<std::uint8_t> EncodePng(const ImageData& img) {
  std::vector<std::uint8_t> out;
  if (!Consistent(img)) return out;
  // The lambda captures nothing so that it converts to the C callback stb expects; the output
  // vector travels through ctx instead.
  auto sink = [](void* ctx, void* data, int size) {
    auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
    const auto* p = static_cast<const std::uint8_t*>(data);
    o->insert(o->end(), p, p + size);
  };
  if (!stbi_write_png_to_func(sink, &out, img.width, img.height, 4, img.rgba.data(),
                              img.width * 4)) {
    // Drops whatever the sink had already received, so an empty result means failure.
    out.clear();
  }
  return out;
}

std::vector<std::uint8_t> EncodeJpeg(const ImageData& img, int quality) {
  std::vector<std::uint8_t> out;
  if (!Consistent(img)) return out;
#ifdef DESKPICK_STB_JPEG_WRITER
  // The web page downloads its code: stb's writer is a few kilobytes where libjpeg-turbo's
  // encoder is a hundred, for a picture that is only shared.
  auto sink = [](void* ctx, void* data, int size) {
    auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
    const auto* p = static_cast<const std::uint8_t*>(data);
    o->insert(o->end(), p, p + size);
  };
  if (!stbi_write_jpg_to_func(sink, &out, img.width, img.height, 4, img.rgba.data(),
                              std::clamp(quality, 1, 100)))
    out.clear();
  return out;
#else
  TjHandle tj(tjInitCompress());
  if (!tj.h) return out;
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  const int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
  if (tjCompress2(tj.h, img.rgba.data(), img.width, img.width * 4, img.height, TJPF_RGBA, &buf,
                  &size, TJSAMP_420, q, TJFLAG_ACCURATEDCT) == 0) {
    out.assign(buf, buf + size);
  }
  tjFree(buf);
  return out;
#endif
}

}  // namespace engine
