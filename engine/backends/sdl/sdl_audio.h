// sdl_audio.h: the SDL2 audio device whose callback pulls interleaved stereo float from the Mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio_mixer.h"

namespace engine {

// An open, running output device. The mixer must outlive it; closing waits for the callback.
class SdlAudioDevice {
 public:
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  const std::string& driver() const { return driver_; }  // e.g. "pulseaudio", "disk"
  int rate() const { return rate_; }
  int bufferFrames() const { return bufferFrames_; }

 private:
  friend std::unique_ptr<SdlAudioDevice> OpenSdlAudio(Mixer& mixer, std::string* warning);
  SdlAudioDevice() = default;
  static void Callback(void* self, std::uint8_t* stream, int len);

  Mixer* mixer_ = nullptr;
  std::uint32_t device_ = 0;  // SDL_AudioDeviceID
  std::string driver_;
  int rate_ = 0;
  int bufferFrames_ = 0;
};

// Initialises SDL's audio subsystem and opens a stereo float device at the mixer's rate.
// With no usable device returns nullptr and a one-line *warning: the game then runs silent.
std::unique_ptr<SdlAudioDevice> OpenSdlAudio(Mixer& mixer, std::string* warning);

}  // namespace engine
