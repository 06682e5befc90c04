// sdl_audio.cpp: opens the SDL2 output device and feeds it from the software mixer.
#include "engine/backends/sdl/sdl_audio.h"

#include <SDL.h>

namespace engine {

namespace {

constexpr int kChannels = 2;

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

}  // namespace

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int len) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  const int frames = len / int(sizeof(float) * kChannels);
  dev->mixer_->Render(reinterpret_cast<float*>(stream), frames);
}

std::unique_ptr<SdlAudioDevice> OpenSdlAudio(Mixer& mixer, std::string* warning) {
  auto fail = [&](const char* what) {
    if (warning)
      *warning = OneLine(std::string("audio: ") + what + " (" + SDL_GetError() +
                         "); running without sound");
    return std::unique_ptr<SdlAudioDevice>();
  };
  // Reference-counted by SDL, so this coexists with the window backend's own SDL_Init.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("cannot initialise SDL audio");

  std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice());
  dev->mixer_ = &mixer;
  SDL_AudioSpec want{};
  want.freq = mixer.outputRate();
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = dev.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants behind the callback.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    auto out = fail("no audio device");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return out;
  }
  dev->device_ = id;
  const char* driver = SDL_GetCurrentAudioDriver();
  dev->driver_ = driver ? driver : "";
  dev->rate_ = have.freq;
  dev->bufferFrames_ = have.samples;
  SDL_PauseAudioDevice(id, 0);
  if (warning) warning->clear();
  return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for a running callback to return
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
