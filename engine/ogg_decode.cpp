// ogg_decode.cpp: Ogg Vorbis clips decoded by stb_vorbis straight to the mixer's 16-bit samples.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio_mixer.h"

// Declarations only: the decoder itself comes compiled in Debian's libstb.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

// The granule position of the stream's last page: its length in frames, as the encoder wrote.
std::size_t LastGranule(std::span<const std::uint8_t> b) {
  for (std::size_t i = b.size() >= 14 ? b.size() - 13 : 0; i-- > 0;) {
    if (b[i] != 'O' || b[i + 1] != 'g' || b[i + 2] != 'g' || b[i + 3] != 'S') continue;
    std::uint64_t g = 0;
    for (int k = 7; k >= 0; --k) g = g << 8 | b[i + 6 + std::size_t(k)];
    return g == ~std::uint64_t(0) ? 0 : std::size_t(std::min<std::uint64_t>(g, SIZE_MAX / 4));
  }
  return 0;
}

}  // namespace

AudioClip DecodeOgg(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = name + ": " + why;
    return AudioClip{};
  };
  if (bytes.size() < 4 || bytes[0] != 'O' || bytes[1] != 'g' || bytes[2] != 'g' || bytes[3] != 'S')
    return fail("not an Ogg stream");
  if (bytes.size() > std::size_t(INT32_MAX)) return fail("file too large");
  int openError = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &openError, nullptr);
  if (!v) return fail("not a readable Vorbis stream");
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const int channels = info.channels, rate = int(info.sample_rate);
  if (channels < 1 || channels > 2 || rate <= 0) {
    stb_vorbis_close(v);
    return fail("unsupported layout (" + std::to_string(channels) + " channels, " +
                std::to_string(rate) + " Hz)");
  }
  // Decoded straight into the clip's samples, sized once from the last page's position (a
  // whole-clip decode that grows its buffer by doubling and is then copied holds up to three
  // times the clip at its peak). The position is only a hint: bounded by what the bytes could
  // hold (Vorbis needs well over a byte for 16 frames), and grown past if short.
  const std::size_t limit = std::size_t(channels) * 4096;  // the most one frame gives
  std::size_t hint = LastGranule(bytes);
  hint = std::min<std::size_t>(hint, bytes.size() * 16);
  std::vector<std::int16_t> pcm(hint * std::size_t(channels) + limit);
  std::size_t used = 0;
  for (;;) {
    if (used + limit > pcm.size()) pcm.resize(pcm.size() * 2);
    const int n = stb_vorbis_get_frame_short_interleaved(v, channels, pcm.data() + used,
                                                         int(pcm.size() - used));
    if (n <= 0) break;
    used += std::size_t(n) * std::size_t(channels);
  }
  stb_vorbis_close(v);
  pcm.resize(used);
  auto clip = std::make_shared<AudioClipData>();
  clip->name = std::move(name);
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->pcm = std::move(pcm);
  if (error) error->clear();
  return clip;
}

}  // namespace engine
