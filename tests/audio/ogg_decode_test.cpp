// ogg_decode_test.cpp: Ogg Vorbis clips decode to 16-bit samples; damaged files are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio_mixer.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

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

// Decoded into a buffer sized from the stream's last page: the same samples as stb_vorbis's own
// whole-clip decode of the same bytes, whatever that page claims (a short or huge claim only
// changes how the buffer is sized and grown).
TEST(OggDecode, SamplesMatchTheWholeClipDecodeWhateverTheLastPageClaims) {
  for (const char* name : {"bgmTitle.ogg", "seButton.ogg", "seGameOver.ogg"}) {
    const auto shipped = Shipped(name);
    ASSERT_FALSE(shipped.empty());
    std::size_t last = shipped.size() - 4;
    while (last > 0 && !(shipped[last] == 'O' && shipped[last + 1] == 'g' &&
                         shipped[last + 2] == 'g' && shipped[last + 3] == 'S'))
      --last;
    for (std::uint64_t granule : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(1) << 40}) {
      SCOPED_TRACE(std::string(name) + " claiming " + std::to_string(granule));
      auto bytes = shipped;  // 0: the last page as shipped
      if (granule != 0)
        for (int k = 0; k < 8; ++k)
          bytes[last + 6 + std::size_t(k)] = std::uint8_t(granule >> (8 * k));
      int channels = 0, rate = 0;
      short* pcm = nullptr;
      const int frames =
          stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &pcm);
      ASSERT_GT(frames, 0);
      const std::vector<std::int16_t> want(pcm, pcm + std::size_t(frames) * std::size_t(channels));
      std::free(pcm);
      std::string err;
      auto clip = engine::DecodeOgg(name, bytes, &err);
      ASSERT_TRUE(clip) << err;
      EXPECT_EQ(clip->channels, channels);
      EXPECT_EQ(clip->sampleRate, rate);
      EXPECT_TRUE(clip->pcm == want) << clip->pcm.size() << " samples, want " << want.size();
    }
  }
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
