// image_codec_test.cpp: PNG and JPEG round trips and the decoder's answers to broken input.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/image.h"

namespace {

using engine::DecodeImage;
using engine::EncodeJpeg;
using engine::EncodePng;
using engine::ImageData;

// Smooth gradients with an alpha ramp: what a photo-like capture looks like to JPEG.
ImageData Gradient(int w, int h) {
  ImageData img;
  img.width = w;
  img.height = h;
  img.rgba.resize(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &img.rgba[(std::size_t(y) * w + x) * 4];
      p[0] = std::uint8_t(x * 255 / (w - 1));
      p[1] = std::uint8_t(y * 255 / (h - 1));
      p[2] = std::uint8_t(128 + (x - y) / 4);
      p[3] = std::uint8_t((x * 7 + y * 3) & 0xff);
    }
  }
  return img;
}

TEST(ImageCodec, PngRoundTripIsExactIncludingAlpha) {
  const ImageData src = Gradient(37, 23);  // odd sizes catch stride mistakes
  const std::vector<std::uint8_t> png = EncodePng(src);
  ASSERT_FALSE(png.empty());
  std::string err;
  const ImageData back = DecodeImage(png, &err);
  ASSERT_EQ(back.width, 37) << err;
  ASSERT_EQ(back.height, 23);
  EXPECT_EQ(back.rgba, src.rgba);
}

TEST(ImageCodec, JpegRoundTripStaysClose) {
  ImageData src = Gradient(64, 48);
  for (std::size_t i = 3; i < src.rgba.size(); i += 4) src.rgba[i] = 255;
  const std::vector<std::uint8_t> jpg = EncodeJpeg(src, 90);
  ASSERT_GT(jpg.size(), 2u);
  EXPECT_EQ(jpg[0], 0xff);
  EXPECT_EQ(jpg[1], 0xd8);
  std::string err;
  const ImageData back = DecodeImage(jpg, &err);
  ASSERT_EQ(back.width, 64) << err;
  ASSERT_EQ(back.height, 48);
  ASSERT_EQ(back.rgba.size(), src.rgba.size());
  long sum = 0;
  int worst = 0;
  for (std::size_t i = 0; i < src.rgba.size(); ++i) {
    const int d = std::abs(int(back.rgba[i]) - int(src.rgba[i]));
    if (i % 4 == 3) {
      EXPECT_EQ(back.rgba[i], 255);  // JPEG decodes opaque
      continue;
    }
    sum += d;
    worst = std::max(worst, d);
  }
  EXPECT_LE(worst, 16);
  EXPECT_LT(double(sum) / double(src.rgba.size() * 3 / 4), 2.0);
}

TEST(ImageCodec, JpegQualityTradesSizeAndClampsOutOfRange) {
  ImageData src = Gradient(64, 64);
  const auto low = EncodeJpeg(src, 10), high = EncodeJpeg(src, 95);
  ASSERT_FALSE(low.empty());
  EXPECT_LT(low.size(), high.size());
  EXPECT_FALSE(EncodeJpeg(src, 0).empty());
  EXPECT_FALSE(EncodeJpeg(src, 1000).empty());
}

TEST(ImageCodec, EncodersRejectInconsistentImages) {
  ImageData bad;
  bad.width = 10;
  bad.height = 10;
  bad.rgba.resize(10);  // fewer bytes than 10 × 10 pixels
  EXPECT_TRUE(EncodePng(bad).empty());
  EXPECT_TRUE(EncodeJpeg(bad, 75).empty());
  EXPECT_TRUE(EncodePng(ImageData{}).empty());
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<std::uint8_t> out;
  for (int b : v) out.push_back(std::uint8_t(b));
  return out;
}

// A PNG header whose IHDR claims an enormous image (CRCs are not checked by the decoder).
std::vector<std::uint8_t> HugePngHeader() {
  auto b = Bytes({0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                  1,    0x86, 0xa0, 0,   1,    0x86, 0xa0, 8,    6, 0, 0, 0,  0,   0,   0,   0});
  return b;
}

TEST(ImageCodec, MalformedInputGivesAnErrorNotACrash) {
  const std::vector<std::uint8_t> png = EncodePng(Gradient(16, 16));
  ImageData opaque = Gradient(16, 16);
  const std::vector<std::uint8_t> jpg = EncodeJpeg(opaque, 75);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"text", Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'})},
      {"png signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8)},
      {"png cut in IHDR", std::vector<std::uint8_t>(png.begin(), png.begin() + 20)},
      {"png cut in IDAT",
       std::vector<std::uint8_t>(png.begin(), png.begin() + long(png.size() / 2))},
      {"png huge dimensions", HugePngHeader()},
      {"jpeg SOI and garbage", Bytes({0xff, 0xd8, 0xff, 0x00, 0x13, 0x37, 0x42})},
      {"jpeg cut in header", std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + 30)},
  };
  // Corrupt the PNG's compressed data in place: zlib must reject it.
  std::vector<std::uint8_t> corrupt = png;
  for (std::size_t i = 41; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;
  cases.push_back({"png corrupt IDAT", corrupt});

  for (const Case& c : cases) {
    std::string err;
    const ImageData img = DecodeImage(c.bytes, &err);
    EXPECT_EQ(img.width, 0) << c.name;
    EXPECT_TRUE(img.rgba.empty()) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
  }
  EXPECT_EQ(DecodeImage({}, nullptr).width, 0);  // no error sink is fine too
}

// PNG chunks: 4-byte big-endian length, type, data, CRC-32 over type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data, bool goodCrc = true) {
  auto be32 = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
  };
  be32(std::uint32_t(data.size()));
  std::size_t from = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  auto crc = std::uint32_t(crc32(0, out.data() + from, uInt(out.size() - from)));
  be32(goodCrc ? crc : crc ^ 1);
}

// The chunks of a PNG, rebuilt with an empty IDAT in front and optionally a bad IDAT CRC.
std::vector<std::uint8_t> Rebuilt(const std::vector<std::uint8_t>& png, bool emptyIdat,
                                  bool badCrc) {
  std::vector<std::uint8_t> out(png.begin(), png.begin() + 8);
  bool first = true;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    std::uint32_t len =
        std::uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
    std::vector<std::uint8_t> data(png.begin() + long(at) + 8, png.begin() + long(at + 8 + len));
    if (type == "IDAT" && first && emptyIdat) PutChunk(out, "IDAT", {});
    if (type == "IDAT") first = false;
    PutChunk(out, type.c_str(), data, !(type == "IDAT" && badCrc));
    at += 12 + len;
  }
  return out;
}

TEST(ImageCodec, PngChunksAreCheckedAndHeaderSizeComesFirst) {
  const ImageData src = Gradient(19, 7);
  const std::vector<std::uint8_t> png = EncodePng(src);
  std::string err;
  // An empty IDAT chunk is legal (a stream may be split anywhere).
  ImageData split = DecodeImage(Rebuilt(png, true, false), &err);
  ASSERT_EQ(split.width, 19) << err;
  EXPECT_EQ(split.rgba, src.rgba);
  // A damaged chunk is refused, not decoded from whatever its bytes say.
  EXPECT_EQ(DecodeImage(Rebuilt(png, false, true), &err).width, 0);
  EXPECT_NE(err.find("PNG"), std::string::npos) << err;
  // A well-formed header that claims 100000 x 100000 is refused on its own word.
  std::vector<std::uint8_t> huge(png.begin(), png.begin() + 8);
  PutChunk(huge, "IHDR", Bytes({0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 6, 0, 0, 0}));
  PutChunk(huge, "IDAT", {});
  PutChunk(huge, "IEND", {});
  EXPECT_EQ(DecodeImage(huge, &err).width, 0);
  EXPECT_NE(err.find("dimensions out of range: 100000x100000"), std::string::npos) << err;
}

TEST(ImageCodec, UidsAreUniqueAndTouchRenews) {
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(seen.insert(ImageData{}.uid).second);
  ImageData img;
  const std::uint64_t before = img.uid;
  img.Touch();
  EXPECT_NE(img.uid, before);
  EXPECT_NE(img.uid, 0u);
}

}  // namespace
