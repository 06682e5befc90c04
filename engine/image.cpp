// image.cpp: PNG (libpng to read, stb to write) and JPEG (libjpeg-turbo) codecs of RGBA images.
#include "engine/image.h"

#include <png.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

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

// libpng checks every chunk's CRC and copes with empty or split IDAT chunks; the header is
// read first so a hostile size is refused before any pixel memory exists.
ImageData DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
  ImageData img;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // This reads only the header; the pixels are read from the same caller memory by the finish call
  // below, so bytes must stay valid until then.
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
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it. libpng
  // then converts palette, grey and 16-bit files to four 8-bit channels.
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows. The finish call releases libpng's read state
  // itself, so the success path needs no png_image_free.
  if (!png_image_finish_read(&png, nullptr, px.data(), 0, nullptr)) {
    SetError(error, std::string("malformed PNG: ") + png.message);
    png_image_free(&png);
    return img;
  }
  img.width = int(png.width);
  img.height = int(png.height);
  img.rgba = std::move(px);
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
  // TurboJPEG takes the length as unsigned long, which is 32 bits on 64-bit Windows while size_t
  // is 64.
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
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  // Progressive files with absurd scan counts are a known decoder time bomb.
  if (tjDecompress2(tj.h, bytes.data(), static_cast<unsigned long>(bytes.size()), px.data(), w,
                    w * 4, h, TJPF_RGBA, TJFLAG_LIMITSCANS) != 0 &&
      tjGetErrorCode(tj.h) == TJERR_FATAL) {
    SetError(error, std::string("malformed JPEG: ") + tjGetErrorStr2(tj.h));
    return img;
  }
  // A warning (for example a truncated scan) still yields a usable picture, as viewers show it.
  img.width = w;
  img.height = h;
  img.rgba = std::move(px);
  return img;
}

// Guards the encoders, which read width * height * 4 bytes through a raw pointer and would run
// past a shorter buffer.
bool Consistent(const ImageData& img) {
  return SizeAcceptable(img.width, img.height) &&
         img.rgba.size() == static_cast<std::size_t>(img.width) * img.height * 4;
}

}  // namespace

// Fills in deferred pixels on first use. Moving pending out first makes later calls return at
// once, even after a failed Take; a failure leaves rgba empty while width and height stay, so
// Consistent then rejects the image.
void EnsurePixels(const ImageData& img) {
  if (!img.pending) return;
  // Sprites are made non-const and shared as const; only their pending pixels change here.
  auto& m = const_cast<ImageData&>(img);
  std::shared_ptr<PendingPixels> p = std::move(m.pending);
  if (!p->Take(&m.rgba)) m.rgba.clear();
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

// The leading bytes choose the codec. On failure the result is a default-constructed ImageData,
// because the decoders fill in size and pixels only after decoding succeeds.
ImageData DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
  if (IsPng(bytes)) return DecodePng(bytes, error);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, error);
  SetError(error, bytes.empty() ? "empty image data" : "unknown image format (not PNG or JPEG)");
  return {};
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
  TjHandle tj(tjInitCompress());
  if (!tj.h) return out;
  // A null buffer makes TurboJPEG allocate the output itself, which is why tjFree must release it
  // after the copy, on failure as well.
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // Quality is clamped to 1..100, so 0 becomes 1 and 250 becomes 100.
  const int q = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
  if (tjCompress2(tj.h, img.rgba.data(), img.width, img.width * 4, img.height, TJPF_RGBA, &buf,
                  &size, TJSAMP_420, q, TJFLAG_ACCURATEDCT) == 0) {
    out.assign(buf, buf + size);
  }
  tjFree(buf);
  return out;
}

}  // namespace engine
