// wav_decode_test.cpp: the WAV decoder over every supported sample format and broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/audio_mixer.h"
#include "tests/audio/wav_builder.h"

using namespace audiotest;
using engine::DecodeWav;

namespace {

// Drives engine::DecodeWav with images from the WAV builder, through two parameter tables and one
// hand-built extensible file. A format row pairs raw data bytes with the samples expected from
// them as floats; a malformed row pairs a whole file with a fragment of its error text. Row names
// become test-name suffixes, so they must be unique within a table and hold only letters, digits
// and underscores.
struct FormatCase {
  const char* name;
  int tag, channels, bits;
  std::vector<std::uint8_t> data;
  std::vector<float> expect;
};

// Copies each bit pattern with memcpy, then stores it low byte first: 0.25 is 0x3E800000 and
// becomes 00 00 80 3E.
std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> v) {
  std::vector<std::uint8_t> b;
  for (float f : v) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(b, u);
  }
  return b;
}

class WavFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(WavFormats, DecodesToNormalisedSixteenBit) {
  const FormatCase& c = GetParam();
  std::string err = "stale";
  auto clip = DecodeWav(c.name, Wav(c.tag, c.channels, 22050, c.bits, c.data), &err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(clip->name, c.name);
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->channels, c.channels);
  // Asserted rather than expected, because the loop indexes both vectors up to one size.
  ASSERT_EQ(clip->pcm.size(), c.expect.size());
  // Kept as 16-bit: within one step of the exact value.
  for (std::size_t i = 0; i < c.expect.size(); ++i)
    EXPECT_NEAR(float(clip->pcm[i]) * engine::kPcmScale, c.expect[i], 1.0 / 32768)
        << "sample " << i;
}

// Eight-bit samples are unsigned around 0x80, so 0xC0 gives (192 - 128) / 128 = 0.5. The wider
// integers are signed and little-endian, so 00 00 C0 gives -4194304 / 8388608 = -0.5. An empty
// data chunk is valid and yields a clip without samples.
INSTANTIATE_TEST_SUITE_P(
    All, WavFormats,
    testing::Values(
        FormatCase{"u8_mono", 1, 1, 8, {0x00, 0x80, 0xFF, 0xC0}, {-1, 0, 127 / 128.0f, 0.5f}},
        FormatCase{"s16_stereo",
                   1,
                   2,
                   16,
                   {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00},
                   {-1, 32767 / 32768.0f, 0.5f, 0}},
        FormatCase{"s24_mono",
                   1,
                   1,
                   24,
                   {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xC0},
                   {-1, 8388607 / 8388608.0f, -0.5f}},
        FormatCase{
            "s32_mono", 1, 1, 32, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40}, {-1, 0.5f}},
        // Float: NaN becomes silence, out-of-range values are limited to full scale.
        FormatCase{
            "f32_stereo", 3, 2, 32, FloatBytes({0.25f, -0.75f, NAN, 3.0f}), {0.25f, -0.75f, 0, 1}},
        FormatCase{"s16_empty", 1, 1, 16, {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WavDecode, ExtensibleFormatAndUnknownChunksAreHandled) {
  // WAVE_FORMAT_EXTENSIBLE carrying PCM, after a LIST chunk of odd size (padded).
  std::vector<std::uint8_t> fmt = FmtBody(0xFFFE, 1, 8000, 16);
  // Counts the extension bytes after this field: 2 + 4 + 16 for the GUID.
  Put16(fmt, 22);               // cbSize
  Put16(fmt, 16);               // valid bits
  Put32(fmt, 4);                // channel mask
  Put16(fmt, 1);                // sub-format: PCM
  // Zeros stand in the tail, so the decoder has to recognise PCM from the two bytes before it.
  fmt.resize(fmt.size() + 14);  // rest of the GUID
  std::vector<std::uint8_t> c;
  // Three bytes make PutChunk add a pad; a reader that skipped only the declared size would look
  // for the next chunk one byte early.
  PutChunk(c, "LIST", {'a', 'b', 'c'});
  PutChunk(c, "fmt ", fmt);
  PutChunk(c, "fact", {1, 0, 0, 0});
  PutChunk(c, "data", {0x00, 0x40});
  std::string err;
  auto clip = DecodeWav("ext", Riff(c), &err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->sampleRate, 8000);
  ASSERT_EQ(clip->pcm.size(), 1u);
  EXPECT_FLOAT_EQ(float(clip->pcm[0]) * engine::kPcmScale, 0.5f);
  EXPECT_FLOAT_EQ(clip->length(), 1 / 8000.0f);
}

struct BadCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* errorHas;
};

// Dropping more than there is gives an empty vector, not a wrapped length. Size fields stay
// unchanged and so overstate what remains.
std::vector<std::uint8_t> Truncate(const std::vector<std::uint8_t>& b, std::size_t drop) {
  const std::size_t keep = drop < b.size() ? b.size() - drop : 0;
  return std::vector<std::uint8_t>(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(keep));
}

std::vector<std::uint8_t> OnlyChunk(const char* id, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> c;
  PutChunk(c, id, body);
  return Riff(c);
}

// Offset 12 is the low byte of block align, after the tag (2), channels (2), rate (4) and byte
// rate (4). Two 16-bit channels need 4, so other values contradict the header.
std::vector<std::uint8_t> FmtWithBlockAlign(int align) {
  std::vector<std::uint8_t> f = FmtBody(1, 2, 44100, 16);
  f[12] = std::uint8_t(align);
  std::vector<std::uint8_t> c;
  PutChunk(c, "fmt ", f);
  PutChunk(c, "data", {0, 0, 0, 0});
  return Riff(c);
}

// Declares almost 4 GiB over two real bytes. Adding that size to an offset in 32 bits would wrap,
// and a bounds check done that way would pass.
std::vector<std::uint8_t> HugeChunk() {
  std::vector<std::uint8_t> c;
  PutChunk(c, "fmt ", FmtBody(1, 1, 44100, 16));
  PutChunk(c, "data", {0, 0}, 0xFFFFFFF0u);
  return Riff(c);
}

class WavMalformed : public testing::TestWithParam<BadCase> {};

TEST_P(WavMalformed, FailsWithReason) {
  const BadCase& c = GetParam();
  std::string err;
  EXPECT_FALSE(DecodeWav("clipX", c.bytes, &err));
  EXPECT_NE(err.find("clipX"), std::string::npos) << err;
  EXPECT_NE(err.find(c.errorHas), std::string::npos) << err;
  EXPECT_FALSE(DecodeWav("clipX", c.bytes, nullptr));  // no error sink is fine too
}

// The truncated_header row starts from 44 bytes and keeps 34, two short of the end of the fmt body
// at 12 + 8 + 16 = 36. The partial_frame row has 6 data bytes against 4-byte frames, which is one
// and a half frames.
INSTANTIATE_TEST_SUITE_P(
    All, WavMalformed,
    testing::Values(
        BadCase{"empty", {}, "not a RIFF/WAVE"},
        BadCase{"riff_only", {'R', 'I', 'F', 'F', 4, 0, 0, 0}, "not a RIFF/WAVE"},
        BadCase{
            "not_wave", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE"},
        BadCase{"no_fmt", OnlyChunk("data", {0, 0}), "no fmt"},
        BadCase{"no_data", OnlyChunk("fmt ", FmtBody(1, 1, 44100, 16)), "no data"},
        BadCase{"short_fmt", OnlyChunk("fmt ", {1, 0, 1, 0}), "fmt chunk too short"},
        BadCase{"adpcm", Wav(2, 1, 44100, 4, {0}), "unsupported encoding"},
        BadCase{"six_channels", Wav(1, 6, 44100, 16, std::vector<std::uint8_t>(12)),
                "channel count 6"},
        BadCase{"zero_rate", Wav(1, 1, 0, 16, {0, 0}), "sample rate"},
        BadCase{"12_bit", Wav(1, 1, 44100, 12, {0, 0}), "sample size 12"},
        BadCase{"f64", Wav(3, 1, 44100, 64, std::vector<std::uint8_t>(8)), "sample size 64"},
        BadCase{"bad_block_align", FmtWithBlockAlign(3), "block align"},
        BadCase{"partial_frame", Wav(1, 2, 44100, 16, {0, 0, 0, 0, 0, 0}), "whole number"},
        BadCase{"truncated_data", Truncate(Wav(1, 1, 44100, 16, {1, 2, 3, 4}), 2),
                "truncated data chunk"},
        BadCase{"truncated_header", Truncate(Wav(1, 1, 44100, 16, {}), 10), "truncated fmt"},
        BadCase{"huge_declared_size", HugeChunk(), "truncated data"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
