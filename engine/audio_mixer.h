// audio_mixer.h: audio clips, WAV decoding and the software mixer behind every audio source.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Decoded samples of one clip, interleaved 16-bit.
struct AudioClipData {
  std::string name;
  int sampleRate = 44100;
  int channels = 2;  // 1 or 2
  // Interleaved 16-bit: half the memory of floats, and what every clip we ship holds.
  std::vector<std::int16_t> pcm;
  std::size_t frames() const { return channels ? pcm.size() / channels : 0; }
  float length() const { return sampleRate ? float(frames()) / float(sampleRate) : 0.0f; }
};
using AudioClip = std::shared_ptr<const AudioClipData>;  // empty = no clip

// A sample in -1..1 as 16-bit PCM (rounded, limited).
inline std::int16_t ToPcm(float v) {
  const float x = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
  const float scaled = x * 32767.0f;
  return std::int16_t(scaled < 0 ? scaled - 0.5f : scaled + 0.5f);
}
constexpr float kPcmScale = 1.0f / 32768.0f;

// Decodes RIFF/WAVE PCM (8/16/24/32-bit int, 32-bit float; mono or stereo).
// Returns an empty clip and sets *error on malformed input.
AudioClip DecodeWav(std::string name, std::span<const std::uint8_t> bytes, std::string* error);
// Decodes Ogg Vorbis (mono or stereo) to 16-bit samples.
AudioClip DecodeOgg(std::string name, std::span<const std::uint8_t> bytes, std::string* error);

// What was started, for tests and the automation dump.
struct PlayRecord {
  std::string clip;
  float pitch = 1;
  bool oneShot = false;
};

// Mixes voices to interleaved stereo float at outputRate. Main-thread commands and the
// audio thread's Render() are serialised by one mutex held briefly.
class Mixer {
 public:
  explicit Mixer(int outputRate = 44100);

  // The source's main voice (replaces the previous one and restarts from the beginning).
  void Play(std::uint64_t source, AudioClip clip, float pitch, float volume, bool loop);
  // An overlay voice: earlier voices of the same source go on sounding.
  void PlayOneShot(std::uint64_t source, AudioClip clip, float pitch, float volume);
  void Stop(std::uint64_t source);  // main voice and overlays
  // Every voice of the source; 0 holds them still and silent.
  void SetPitch(std::uint64_t source, float pitch);
  void SetVolume(std::uint64_t source, float volume);
  void SetLoop(std::uint64_t source, bool loop);
  // The app in the background: every voice holds where it is and the output is silent.
  void SetPaused(bool paused);
  bool paused() const;
  bool IsPlaying(std::uint64_t source) const;  // main voice
  double Time(std::uint64_t source) const;     // seconds into the main voice's clip
  int VoiceCount() const;

  void Render(float* stereoOut, int frames);  // mix and advance
  void Advance(int frames);                   // advance without output (no device)
  // Advance by time; the fractional frame is carried over to the next call so that
  // fixed steps such as 1/60 s never drift from the clock.
  void AdvanceSeconds(double seconds);

  int outputRate() const { return rate_; }
  std::vector<PlayRecord> plays() const;  // every Play/PlayOneShot since start
  void ClearPlays();

 private:
  struct Voice {
    std::uint64_t source = 0;
    AudioClip clip;
    double pos = 0;  // in clip frames
    float pitch = 1, volume = 1;
    bool loop = false, oneShot = false;
    bool done = false;  // finished or stopped; removed on the main thread
  };
  void MixLocked(float* out, int frames);
  void PruneLocked(std::vector<AudioClip>& released);
  int rate_;
  double advanceCarry_ = 0;  // fraction of a frame owed by AdvanceSeconds
  bool paused_ = false;
  mutable std::mutex mu_;
  std::vector<Voice> voices_;
  std::vector<PlayRecord> plays_;
};

}  // namespace engine
