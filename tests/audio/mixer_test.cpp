// mixer_test.cpp: voices, pitch, overlap, limiting and Render/Advance agreement of the Mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio_mixer.h"

using engine::AudioClip;
using engine::AudioClipData;
using engine::Mixer;

namespace {

constexpr int kRate = 44100;

AudioClip Constant(const char* name, float value, int frames, int rate = kRate, int channels = 1) {
  auto c = std::make_shared<AudioClipData>();
  c->name = name;
  c->sampleRate = rate;
  c->channels = channels;
  c->pcm.assign(std::size_t(frames * channels), engine::ToPcm(value));
  return c;
}

AudioClip Ramp(const char* name, int frames) {  // sample i = i / frames
  auto c = std::make_shared<AudioClipData>();
  c->name = name;
  c->sampleRate = kRate;
  c->channels = 1;
  for (int i = 0; i < frames; ++i) c->pcm.push_back(engine::ToPcm(float(i) / float(frames)));
  return c;
}

std::vector<float> Render(Mixer& m, int frames, int chunk = 256) {
  std::vector<float> out(std::size_t(frames) * 2);
  for (int at = 0; at < frames; at += chunk)
    m.Render(out.data() + 2 * at, std::min(chunk, frames - at));
  return out;
}

// Frames up to and including the last one that is not silent.
int SoundingLength(const std::vector<float>& stereo) {
  for (std::size_t f = stereo.size() / 2; f > 0; --f)
    if (stereo[2 * f - 2] != 0 || stereo[2 * f - 1] != 0) return int(f);
  return 0;
}

TEST(Mixer, PitchScalesPlaybackLength) {
  struct Row {
    float pitch;
    int clipRate;
    int expectFrames;
  };
  // 1000 clip frames; a half-rate clip lasts twice as long at the output rate.
  for (Row r : {Row{1, kRate, 1000}, Row{2, kRate, 500}, Row{0.5f, kRate, 2000},
                Row{1, kRate / 2, 2000}, Row{2, kRate / 2, 1000}}) {
    Mixer m(kRate);
    m.Play(1, Constant("c", 0.5f, 1000, r.clipRate), r.pitch, 1, false);
    auto out = Render(m, 5000);
    EXPECT_EQ(SoundingLength(out), r.expectFrames) << "pitch " << r.pitch << " rate " << r.clipRate;
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FALSE(m.IsPlaying(1));
  }
}

TEST(Mixer, ResamplesWithLinearInterpolation) {
  Mixer m(kRate);
  m.Play(1, Ramp("ramp", 100), 0.5f, 1, false);  // half speed: every other output is a midpoint
  auto out = Render(m, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(out[2 * i], 0.005f * float(i), 1.0 / 32768) << i;  // 16-bit samples
    EXPECT_EQ(out[2 * i], out[2 * i + 1]);                         // mono goes to both sides
  }
}

TEST(Mixer, StereoKeepsSidesAndVolumeScales) {
  auto c = std::make_shared<AudioClipData>();
  c->sampleRate = kRate;
  c->channels = 2;
  c->pcm.assign(8, engine::ToPcm(0.5f));
  for (std::size_t i = 1; i < 8; i += 2) c->pcm[i] = engine::ToPcm(-0.25f);
  Mixer m(kRate);
  m.Play(1, c, 1, 0.5f, false);
  auto out = Render(m, 1);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], -0.125f);
  m.SetVolume(1, 0);
  out = Render(m, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(m.IsPlaying(1));  // muted, not stopped
}

TEST(Mixer, OneShotsInTheSameFrameBothSound) {
  Mixer m(kRate);
  m.PlayOneShot(7, Constant("seKoseiteki", 0.25f, 100), 1, 1);
  m.PlayOneShot(7, Constant("seBotukosei", 0.25f, 50), 1, 1);
  EXPECT_EQ(m.VoiceCount(), 2);
  EXPECT_FALSE(m.IsPlaying(7));  // overlays are not the main voice
  auto out = Render(m, 200);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 60], 0.25f);  // the shorter one has ended
  EXPECT_EQ(SoundingLength(out), 100);
  EXPECT_EQ(m.VoiceCount(), 0);

  auto plays = m.plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip, "seKoseiteki");
  EXPECT_TRUE(plays[1].oneShot);
}

TEST(Mixer, OverlapIsLimitedNotWrapped) {
  Mixer m(kRate);
  for (int i = 0; i < 4; ++i)
    m.PlayOneShot(1, Constant("loud", i % 2 ? -0.9f : 0.9f, 10, kRate, 2), 1, 1);
  for (int i = 0; i < 3; ++i) m.PlayOneShot(2, Constant("loud", 0.9f, 10), 1, 1);
  auto out = Render(m, 10);
  // Four alternating voices cancel to 0; three at 0.9 sum to 2.7, squeezed to full scale.
  EXPECT_GT(out[0], 0.9f);
  EXPECT_LE(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[0], out[1]);
  // Limiting is monotonic: a louder sum is never quieter.
  Mixer two(kRate);
  two.PlayOneShot(1, Constant("a", 0.9f, 10), 1, 1);
  two.PlayOneShot(1, Constant("b", 0.9f, 10), 1, 1);
  EXPECT_LT(Render(two, 1)[0], out[0]);
}

TEST(Mixer, PlayRestartsAndReplacesTheMainVoiceOnly) {
  Mixer m(kRate);
  m.PlayOneShot(1, Constant("se", 0.125f, 1000), 1, 1);
  m.Play(1, Ramp("bgmA", 1000), 1, 1, false);
  Render(m, 300);
  EXPECT_NEAR(m.Time(1), 300.0 / kRate, 1e-9);

  m.Play(1, Ramp("bgmA", 1000), 1, 1, false);  // same track: from its beginning
  EXPECT_EQ(m.Time(1), 0);
  EXPECT_EQ(m.VoiceCount(), 2);  // old main voice gone, the overlay goes on
  auto out = Render(m, 1);
  EXPECT_FLOAT_EQ(out[0], 0.125f);  // ramp restarts at 0; only the overlay is heard

  m.Play(1, Constant("bgmB", 0.25f, 1000), 1, 1, false);
  EXPECT_FLOAT_EQ(Render(m, 1)[0], 0.375f);
  EXPECT_EQ(m.VoiceCount(), 2);

  m.Stop(1);
  EXPECT_FALSE(m.IsPlaying(1));
  EXPECT_EQ(m.VoiceCount(), 0);
  EXPECT_EQ(SoundingLength(Render(m, 10)), 0);
  EXPECT_EQ(m.plays().size(), 4u);
}

TEST(Mixer, PitchZeroHoldsEveryVoiceSilently) {
  Mixer m(kRate);
  m.Play(1, Constant("bgm", 0.5f, 1000), 1, 1, false);
  m.PlayOneShot(1, Constant("se", 0.25f, 1000), 1, 1);
  m.PlayOneShot(2, Constant("other", 0.125f, 1000), 1, 1);
  Render(m, 100);
  m.SetPitch(1, 0);
  auto held = Render(m, 5000);
  EXPECT_FLOAT_EQ(held[0], 0.125f);  // only source 2 sounds
  EXPECT_TRUE(m.IsPlaying(1));
  EXPECT_NEAR(m.Time(1), 100.0 / kRate, 1e-9);
  EXPECT_EQ(m.VoiceCount(), 2);  // source 2's voice ended; source 1's two are held

  m.SetPitch(1, 1);  // resumes where it stopped: 900 frames of both voices left
  EXPECT_EQ(SoundingLength(Render(m, 2000)), 900);
  EXPECT_FALSE(m.IsPlaying(1));
}

TEST(Mixer, PausedHoldsEveryVoiceAndRendersSilence) {
  Mixer m(kRate);
  m.Play(1, Constant("bgm", 0.5f, 1000), 1, 1, false);
  m.PlayOneShot(2, Constant("se", 0.25f, 1000), 1, 1);
  Render(m, 100);
  m.SetPaused(true);
  EXPECT_EQ(SoundingLength(Render(m, 5000)), 0);
  m.Advance(5000);
  EXPECT_NEAR(m.Time(1), 100.0 / kRate, 1e-9);
  m.SetPaused(false);  // both go on from where they stopped
  auto out = Render(m, 2000);
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  EXPECT_EQ(SoundingLength(out), 900);
}

TEST(Mixer, BadPitchAndVolumeAreHeldNotPropagated) {
  Mixer m(kRate);
  m.Play(1, Constant("bgm", 0.5f, 100), NAN, 1, false);
  m.PlayOneShot(2, Constant("se", 0.5f, 100), -1, INFINITY);
  auto out = Render(m, 10);
  for (float v : out) EXPECT_EQ(v, 0);
  EXPECT_TRUE(m.IsPlaying(1));
  EXPECT_EQ(m.Time(1), 0);
}

TEST(Mixer, LoopWrapsUntilSwitchedOff) {
  Mixer m(kRate);
  m.Play(1, Constant("bgm", 0.5f, 100), 1, 1, true);
  EXPECT_EQ(SoundingLength(Render(m, 1000)), 1000);
  EXPECT_NEAR(m.Time(1), 0, 1e-12);  // 1000 frames is ten whole loops
  Render(m, 30);
  m.SetLoop(1, false);
  EXPECT_EQ(SoundingLength(Render(m, 1000)), 70);
  EXPECT_FALSE(m.IsPlaying(1));
  EXPECT_EQ(m.Time(1), 0);
}

TEST(Mixer, AdvanceMatchesRenderTiming) {
  // Same commands, one mixer rendered in device-sized chunks, the other only advanced.
  auto script = [](Mixer& m, auto step) {
    m.Play(1, Constant("bgm", 0.5f, 20000, 22050), 1, 1, false);
    m.PlayOneShot(2, Constant("se", 0.5f, 3000), 1.5f, 1);
    step(m, 1000);
    m.SetPitch(1, 1.7f);
    step(m, 1237);
    m.SetPitch(1, 0);
    step(m, 512);
    m.SetPitch(1, 2);
    step(m, 777);
  };
  Mixer rendered(kRate), advanced(kRate);
  script(rendered, [](Mixer& m, int n) { Render(m, n, 441); });
  script(advanced, [](Mixer& m, int n) { m.Advance(n); });
  EXPECT_EQ(rendered.Time(1), advanced.Time(1));
  EXPECT_EQ(rendered.VoiceCount(), advanced.VoiceCount());
  EXPECT_EQ(advanced.VoiceCount(), 1);  // the one-shot ended after 2000 frames

  // The clip's end is reached on the same frame either way.
  int renderFrames = 0, advanceFrames = 0;
  for (; rendered.IsPlaying(1) && renderFrames < 100000; ++renderFrames) Render(rendered, 1);
  for (; advanced.IsPlaying(1) && advanceFrames < 100000; ++advanceFrames) advanced.Advance(1);
  EXPECT_EQ(renderFrames, advanceFrames);
  EXPECT_GT(renderFrames, 0);
  EXPECT_LT(renderFrames, 100000);
}

TEST(Mixer, AdvanceSecondsCarriesFractionalFrames) {
  Mixer m(1000);
  m.Play(1, Constant("bgm", 0.5f, 10000, 1000), 1, 1, false);
  for (int i = 0; i < 300; ++i) m.AdvanceSeconds(1.0 / 300.0);  // 3.33 frames per step
  EXPECT_NEAR(m.Time(1), 1.0, 1.5e-3);
}

TEST(Mixer, NullAndEmptyClipsStartNothing) {
  Mixer m(kRate);
  m.Play(1, Constant("bgm", 0.5f, 100), 1, 1, false);
  m.Play(1, nullptr, 1, 1, false);  // replaces the main voice with nothing
  m.PlayOneShot(1, nullptr, 1, 1);
  EXPECT_FALSE(m.IsPlaying(1));
  m.Play(2, Constant("empty", 0, 0), 1, 1, true);
  EXPECT_FALSE(m.IsPlaying(2));
  EXPECT_EQ(SoundingLength(Render(m, 10)), 0);
  ASSERT_EQ(m.plays().size(), 2u);
  EXPECT_EQ(m.plays()[1].clip, "empty");
  m.ClearPlays();
  EXPECT_TRUE(m.plays().empty());
}

}  // namespace
