// ogg_decode.cpp: Ogg Vorbis clips decoded by stb_vorbis straight to the mixer's 16-bit samples.
#include <cstdlib>
#include <string>

#include "engine/audio_mixer.h"

// Declarations only: the decoder itself comes compiled in Debian's libstb.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

// Checks the signature and size, lets the library decode the whole stream into a malloc'd buffer,
// then copies that into a clip; a refusal returns a null clip and puts the name and reason in
// error when one is given.
AudioClip DecodeOgg(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = name + ": " + why;
    return AudioClip{};
  };
  if (bytes.size() < 4 || bytes[0] != 'O' || bytes[1] != 'g' || bytes[2] != 'g' || bytes[3] != 'S')
    return fail("not an Ogg stream");
  // The decoder takes its length as an int, so a larger size would not survive the cast.
  if (bytes.size() > std::size_t(INT32_MAX)) return fail("file too large");
  int channels = 0, rate = 0;
  short* pcm = nullptr;
  const int frames =
      stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &pcm);
  if (frames < 0 || !pcm) {
    std::free(pcm);
    return fail("not a readable Vorbis stream");
  }
  if (channels < 1 || channels > 2 || rate <= 0) {
    std::free(pcm);
    return fail("unsupported layout (" + std::to_string(channels) + " channels, " +
                std::to_string(rate) + " Hz)");
  }
  auto clip = std::make_shared<AudioClipData>();
  // fail reads name by reference, so it must not be called after this move.
  clip->name = std::move(name);
  clip->sampleRate = rate;
  clip->channels = channels;
  // frames counts samples per channel, interleaved in pcm: 1000 stereo frames are 2000 values.
  clip->pcm.assign(pcm, pcm + std::size_t(frames) * std::size_t(channels));
  std::free(pcm);
  if (error) error->clear();
  return clip;
}

}  // namespace engine
