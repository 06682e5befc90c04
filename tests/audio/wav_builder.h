// wav_builder.h: builds RIFF/WAVE byte images in memory for the decoder tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audiotest {

// Assembles WAV images from the inside out: little-endian integers go into chunk bodies, chunks
// are appended to a growing vector, and a RIFF header is put in front of the finished run.
// Arguments are written without validation, so a test can build a contradictory file as easily as
// a sound one.
inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// The declared size is separate from the body so that a test can make the two disagree. The id
// must supply at least four characters.
inline void PutChunk(std::vector<std::uint8_t>& b, const char* id,
                     const std::vector<std::uint8_t>& body, std::uint32_t declared) {
  b.insert(b.end(), id, id + 4);
  Put32(b, declared);
  b.insert(b.end(), body.begin(), body.end());
  // RIFF chunks start on even offsets. The pad is left out of the declared size: a 3-byte body
  // declares 3 and occupies 4.
  if (body.size() & 1) b.push_back(0);
}
inline void PutChunk(std::vector<std::uint8_t>& b, const char* id,
                     const std::vector<std::uint8_t>& body) {
  PutChunk(b, id, body, std::uint32_t(body.size()));
}

inline std::vector<std::uint8_t> FmtBody(int tag, int channels, int rate, int bits) {
  std::vector<std::uint8_t> f;
  Put16(f, std::uint32_t(tag));
  Put16(f, std::uint32_t(channels));
  Put32(f, std::uint32_t(rate));
  Put32(f, std::uint32_t(rate * channels * bits / 8));
  Put16(f, std::uint32_t(channels * bits / 8));
  Put16(f, std::uint32_t(bits));
  return f;
}

// RIFF header around the given chunks; the RIFF size is filled in.
inline std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& chunks) {
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  Put32(b, std::uint32_t(4 + chunks.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E'});
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}

inline std::vector<std::uint8_t> Wav(int tag, int channels, int rate, int bits,
                                     const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> c;
  PutChunk(c, "fmt ", FmtBody(tag, channels, rate, bits));
  PutChunk(c, "data", data);
  return Riff(c);
}

// A 16-bit PCM file holding the given samples (interleaved when stereo).
inline std::vector<std::uint8_t> Wav16(int channels, int rate, const std::vector<float>& s) {
  std::vector<std::uint8_t> d;
  // Samples must lie within -1 to 1 to fit the cast, which truncates toward zero: 0.5 becomes
  // 16383.
  for (float v : s) Put16(d, std::uint32_t(std::uint16_t(std::int16_t(v * 32767.0f))));
  return Wav(1, channels, rate, 16, d);
}

}  // namespace audiotest
