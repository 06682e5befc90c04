// sdl_audio_test.cpp: the real SDL device, through the disk driver, plays what the mixer mixes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_mixer.h"
#include "engine/backends/sdl/sdl_audio.h"

namespace fs = std::filesystem;
using engine::AudioClipData;
using engine::Mixer;
using engine::OpenSdlAudio;

namespace {

// Points SDL's audio at another driver for one test and restores the test main's default.
class AudioDriverEnv {
 public:
  explicit AudioDriverEnv(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
  ~AudioDriverEnv() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
};

std::shared_ptr<AudioClipData> Tone(int frames) {  // starts loud so its onset is easy to find
  auto c = std::make_shared<AudioClipData>();
  c->name = "tone";
  c->sampleRate = 44100;
  c->channels = 1;
  for (int i = 0; i < frames; ++i)
    c->pcm.push_back(engine::ToPcm(0.5f - 0.25f * float(i % 7) / 7.0f));
  return c;
}

TEST(SdlAudio, DiskDriverWritesTheMixAtPitch) {
  const fs::path dir = fs::temp_directory_path() / ("deskpick_audio_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "out.raw";
  AudioDriverEnv env("disk");
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);

  constexpr int kClip = 6000, kWant = 16384;  // frames
  auto clip = Tone(kClip);
  Mixer mixer(44100), reference(44100);
  mixer.Play(1, clip, 2, 1, false);
  reference.Play(1, clip, 2, 1, false);

  std::string warning;
  auto dev = OpenSdlAudio(mixer, &warning);
  ASSERT_TRUE(dev) << warning;
  EXPECT_EQ(dev->driver(), "disk");
  EXPECT_EQ(dev->rate(), 44100);
  // The disk driver runs as fast as it can; a bounded poll, never a timing assertion.
  const std::uintmax_t wantBytes = std::uintmax_t(kWant) * 2 * sizeof(float) * 2;
  for (int i = 0; i < 30000; ++i) {
    std::error_code ec;
    if (fs::file_size(file, ec) >= wantBytes && !ec) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  dev.reset();  // closes the device and flushes the file
  EXPECT_FALSE(mixer.IsPlaying(1));

  std::ifstream in(file, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  ASSERT_GE(raw.size(), wantBytes);
  std::vector<float> got(raw.size() / sizeof(float));
  std::memcpy(got.data(), raw.data(), got.size() * sizeof(float));

  // Buffers written before the device was unpaused are silence; the mix starts after them.
  std::size_t start = 0;
  while (start < got.size() && got[start] == 0) ++start;
  ASSERT_EQ(start % 2, 0u);
  ASSERT_LE(start + std::size_t(kWant) * 2, got.size());
  std::vector<float> expect(std::size_t(kWant) * 2);
  reference.Render(expect.data(), kWant);
  int sounding = 0;
  for (int f = 0; f < kWant; ++f) {
    ASSERT_EQ(got[start + 2 * f], expect[2 * f]) << "frame " << f;
    ASSERT_EQ(got[start + 2 * f + 1], expect[2 * f + 1]) << "frame " << f;
    if (got[start + 2 * f] != 0) sounding = f + 1;
  }
  EXPECT_EQ(sounding, kClip / 2);  // pitch 2: half as long
}

TEST(SdlAudio, MissingDriverRunsSilentWithOneLineWarning) {
  AudioDriverEnv env("no_such_driver");
  Mixer mixer(44100);
  std::string warning;
  EXPECT_FALSE(OpenSdlAudio(mixer, &warning));
  EXPECT_EQ(warning.rfind("audio: ", 0), 0u) << warning;
  EXPECT_EQ(warning.find('\n'), std::string::npos);
  EXPECT_FALSE(OpenSdlAudio(mixer, nullptr));  // and with no warning sink
}

}  // namespace
