// shutdown_order_test.cpp: the audio device renders from the context's mixer until it closes,
// after the world is gone (ASan catches a mixer freed with the world).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/audio.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/context.h"
#include "engine/world.h"

namespace {

engine::AudioClip Tone(int frames) {
  auto c = std::make_shared<engine::AudioClipData>();
  c->name = "tone";
  c->channels = 1;
  c->pcm.assign(std::size_t(frames), engine::ToPcm(0.25f));
  return c;
}

TEST(ShutdownOrder, TheDeviceRendersFromTheMixerAfterTheWorldIsGone) {
  engine::Context run;  // one app run inside the test's own context
  engine::Mixer& mixer = run.Get<engine::Mixer>();
  engine::BackendOptions bo;
  std::string err;
  auto backend = engine::CreateSdlWindowBackend(bo, mixer, &err);  // dummy video and audio
  ASSERT_TRUE(backend) << err;
  ASSERT_TRUE(backend->Capabilities().audioDevice);

  auto world = std::make_unique<engine::World>();
  world->SetBackend(backend.get());
  EXPECT_EQ(&world->mixer(), &mixer);
  auto* src = engine::CreateObject("Music")->AddComponent<engine::AudioSource>();
  src->clip = Tone(44100 * 10);
  src->loop = true;
  src->Play();
  world->Frame(1.0 / 60.0);

  // The runner's order: the world goes while the device is still pulling samples.
  world.reset();
  mixer.Play(999, Tone(441), 1, 1, false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mixer.IsPlaying(999) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(mixer.IsPlaying(999)) << "the device stopped rendering";
  backend.reset();  // closes the device; the mixer goes with the context after it
}

}  // namespace
