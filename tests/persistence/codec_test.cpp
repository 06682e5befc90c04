// codec_test.cpp: CRC-32 against zlib at every length and alignment; Base64 vectors and rejects.
#include <gtest/gtest.h>
#include "zlib_reference.h"

#include <random>
#include <sstream>

#include "framework/persistence/base64.h"
#include "framework/persistence/crc32.h"

namespace {

using corvane::CRC32;

// Checks CRC32 and the Base64 functions against known vectors, and the checksum also against zlib.
// RandomBytes supplies the bulk data; the same size and seed give the same bytes, so a failure
// repeats on the next run. The checksum is taken whole, in pieces and from a stream, and these
// forms must agree for equal bytes.
std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = std::uint8_t(rng());
  return v;
}

TEST(Crc32, CheckValueAndEmptyInput) {
  EXPECT_EQ(CRC32::GetCrc32(std::string_view("123456789")), 0xCBF43926u);
  EXPECT_EQ(CRC32::GetCrc32(std::string_view()), 0u);
}

// Lengths near the folding loops' block edges, at every alignment.
TEST(Crc32, AgreesWithZlibAtEveryLengthAndAlignment) {
  // The furthest read below is offset 15 plus length 599, which is 614 bytes, well inside the 4160
  // allocated.
  auto buf = RandomBytes(4096 + 64, 7);
  for (std::size_t off = 0; off < 16; ++off) {
    for (std::size_t n = 0; n < 600; ++n) {
      const std::uint8_t* p = buf.data() + off;
      ASSERT_EQ(CRC32::Update(0, p, n), persisttest::ZlibCrc32(p, n))
          << "off " << off << " n " << n;
    }
  }
  EXPECT_EQ(CRC32::GetCrc32(std::span<const std::uint8_t>(buf)),
            persisttest::ZlibCrc32(buf.data(), buf.size()));
}

TEST(Crc32, RunningFormEqualsWhole) {
  auto buf = RandomBytes(100000, 3);
  std::uint32_t crc = 0;
  std::size_t at = 0;
  std::mt19937 rng(5);
  while (at < buf.size()) {
    // The draw can be 0, and Update must then return the checksum unchanged. The minimum cuts the
    // last piece to what is left, so the loop ends exactly at the end of the buffer.
    std::size_t n = std::min<std::size_t>(rng() % 3000, buf.size() - at);
    crc = CRC32::Update(crc, buf.data() + at, n);
    at += n;
  }
  EXPECT_EQ(crc, CRC32::GetCrc32(std::span<const std::uint8_t>(buf)));
}

TEST(Crc32, StreamFormMatchesAcrossBlockEdges) {
  // Lengths on either side of one block show whether a full block, or a last partial one, is lost
  // or counted twice. The last row is three blocks and 5 bytes.
  for (std::size_t n :
       {std::size_t(0), std::size_t(1), CRC32::kStreamBlock - 1, CRC32::kStreamBlock,
        CRC32::kStreamBlock + 1, 3 * CRC32::kStreamBlock + 5}) {
    auto buf = RandomBytes(n, unsigned(n));
    std::istringstream in(std::string(buf.begin(), buf.end()));
    EXPECT_EQ(CRC32::GetCrc32(in), persisttest::ZlibCrc32(buf.data(), n)) << n;
  }
}

TEST(Base64, StandardVectorsAndRoundTrip) {
  const std::pair<const char*, const char*> rows[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"%7B%7D", "JTdCJTdE"},
  };
  for (auto [plain, coded] : rows) {
    std::string_view p(plain);
    std::vector<std::uint8_t> bytes(p.begin(), p.end());
    EXPECT_EQ(corvane::EncodeBase64(bytes), coded);
    auto back = corvane::DecodeBase64(coded);
    ASSERT_TRUE(back) << coded;
    EXPECT_EQ(*back, bytes);
  }
  auto all = RandomBytes(1000, 11);
  for (std::size_t n = 0; n < 40; ++n) {
    // Lengths run from 0 to 975 in steps of 25. As 25 leaves remainder 1 when divided by 3, they
    // go through all three padding cases in turn.
    std::vector<std::uint8_t> part(all.begin(), all.begin() + long(n * 25));
    EXPECT_EQ(corvane::DecodeBase64(corvane::EncodeBase64(part)), part);
  }
  // "+" and "/" are the standard alphabet's last two.
  EXPECT_EQ(corvane::EncodeBase64(std::vector<std::uint8_t>{0xFB, 0xFF}), "+/8=");
  // Line breaks inside the text are skipped. The rows above already show that the unbroken form
  // decodes, so two empty results cannot pass here unnoticed.
  EXPECT_EQ(corvane::DecodeBase64("Zm9v\r\nYmFy"), corvane::DecodeBase64("Zm9vYmFy"));
}

TEST(Base64, RejectsTextThatIsNotBase64) {
  // The rows cover missing padding, too much of it, padding in the wrong place, data after
  // padding, and characters outside the standard alphabet, among them the "-" and "_" of the URL
  // form.
  for (const char* bad : {"Zm9", "Zg", "Z", "Zm9v!", "Zm9v-_", "Zg===", "=Zg=", "Zg=a",
                          "Zg==Zg==", "Z===", "\xC3\xA9\xC3\xA9", "Zm9vYmFy=", "SAVE DATA!"}) {
    EXPECT_FALSE(corvane::DecodeBase64(bad)) << bad;
  }
}

}  // namespace
