// ogg_decode_test.cpp: Ogg Vorbis clips decode to 16-bit samples; damaged files are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio_mixer.h"

namespace {

// Reads a sound from the source assets into memory and feeds it to engine::DecodeOgg, first intact
// and then in damaged forms, two of them made from the same bytes. A file that cannot be opened
// yields an empty vector, so both tests assert on the size before they use the bytes.
std::vector<std::uint8_t> Shipped(const char* name) {
  std::ifstream in(std::string(DESKPICK_SOURCE_ASSETS) + "/sounds/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OggDecode, AShippedClipDecodesWithItsLayoutAndSound) {
  const auto bytes = Shipped("seButton.ogg");
  ASSERT_FALSE(bytes.empty());
  // Starts non-empty so the check below proves that success clears it.
  std::string err = "stale";
  auto clip = engine::DecodeOgg("seButton", bytes, &err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(clip->name, "seButton");
  EXPECT_GT(clip->sampleRate, 8000);
  EXPECT_TRUE(clip->channels == 1 || clip->channels == 2);
  EXPECT_GT(clip->length(), 0.02f);
  int loud = 0;
  for (std::int16_t s : clip->pcm) loud += s > 1000 || s < -1000;
  EXPECT_GT(loud, 0) << "decoded to silence";
}

TEST(OggDecode, DamagedOrForeignFilesAreRefusedWithAReason) {
  auto whole = Shipped("seButton.ogg");
  ASSERT_GT(whole.size(), 200u);
  std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 60);  // inside the headers
  std::vector<std::uint8_t> scrambled = whole;
  // Bytes 0 to 3, Ogg's capture pattern, stay intact, so a check of the signature alone would let
  // this copy through.
  for (std::size_t i = 4; i < 120 && i < scrambled.size(); ++i) scrambled[i] ^= 0x5a;
  for (const auto* bytes : {&wav, &cut, &scrambled}) {
    std::string err;
    EXPECT_FALSE(engine::DecodeOgg("bad", *bytes, &err));
    EXPECT_NE(err.find("bad: "), std::string::npos) << err;
  }
}

}  // namespace
