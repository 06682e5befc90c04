// sound_test.cpp: effects overlap on one source, music replaces and restarts, one manager.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "framework/persistence/xplayer_prefs.h"
#include "tests/game/game_test_support.h"

namespace {

using game::SoundManager;

// Exercises the sound manager through the engine fixture and reads the results from the mixer's
// play log, voice count and playback times. Each test creates a manager on a new object and steps
// a frame before using it. The tests cover overlapping effects, restarted music, a duplicate
// manager and the saved on/off switches.
class Sound : public testsupport::EngineTest {
 protected:
  SoundManager* Create() {
    return engine::CreateObject("SoundManager")->AddComponent<SoundManager>();
  }
};

TEST_F(Sound, EffectsPlayAsOverlaysOnOneSourceMadeOnFirstUse) {
  auto* sm = Create();
  Step();
  EXPECT_FALSE(sm->seAudioSource);
  sm->PlaySE("seKoseiteki");
  engine::AudioSource* first = sm->seAudioSource.get();
  ASSERT_TRUE(first);
  sm->PlaySE("seBotukosei");  // the same frame: both sound
  EXPECT_EQ(sm->seAudioSource.get(), first);
  // Two effects have played by now, so a count of one shows the second call reused the source.
  EXPECT_EQ(sm->gameObject()->GetComponents<engine::AudioSource>().size(), 1u);
  auto plays = world().mixer().plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip, "seKoseiteki");
  EXPECT_EQ(plays[1].clip, "seBotukosei");
  EXPECT_TRUE(plays[0].oneShot && plays[1].oneShot);
  EXPECT_EQ(world().mixer().VoiceCount(), 2);
}

TEST_F(Sound, MusicReplacesTheTrackAndRestartsItKeepingThePitch) {
  auto* sm = Create();
  Step();
  sm->PlayBGM("bgmTitle");
  auto* src = sm->bgmAudioSource.get();
  ASSERT_TRUE(src);
  EXPECT_TRUE(src->loop);
  src->set_pitch(1.7f);
  world().mixer().AdvanceSeconds(0.5);  // the audio device's side of time
  // The mixer's voice id holds the slot in the upper 32 bits and the generation in the lower: slot
  // 2, generation 3 gives 0x0000000200000003. The cast comes first because shifting a 32-bit value
  // by 32 is undefined.
  auto id = (std::uint64_t(src->slot()) << 32) | src->generation();
  EXPECT_GT(world().mixer().Time(id), 0.3);
  sm->PlayBGM("bgmTitle");  // the same name starts it again from the beginning
  EXPECT_LT(world().mixer().Time(id), 0.01);
  sm->PlayBGM("bgmGame");
  EXPECT_EQ(src->clip->name, "bgmGame");
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->pitch(), 1.7f);
  EXPECT_EQ(sm->bgmAudioSource.get(), src);
  EXPECT_EQ(world().mixer().plays().back().pitch, 1.7f);
}

TEST_F(Sound, ASecondManagerRemovesItsOwnObject) {
  auto* sm = Create();
  Step();
  // Held as a Ref, which tests false once the object is destroyed; a raw pointer could not be
  // checked after the step.
  engine::Ref<engine::GameObject> second = Create()->gameObject();
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(SoundManager::instance(), sm);
  EXPECT_EQ(sm->gameObject()->scene(), &world().survivors());
}

TEST_F(Sound, TheSwitchesSilenceAtOnceAndAreKeptInXPlayerPrefs) {
  auto* sm = Create();
  Step();
  EXPECT_TRUE(sm->musicOn() && sm->soundOn());  // on until switched off
  sm->PlayBGM("bgmTitle");
  sm->SetMusicOn(false);
  EXPECT_EQ(sm->bgmAudioSource->volume(), 0);
  EXPECT_TRUE(sm->bgmAudioSource->isPlaying());  // silent, not stopped: back on, it carries on
  sm->SetSoundOn(false);
  // Drops the entry left by the music, so the empty log below speaks for the effect alone.
  world().mixer().ClearPlays();
  sm->PlaySE("seKoseiteki");
  EXPECT_TRUE(world().mixer().plays().empty());
  sm->PlayBGM("bgmGame");  // a new screen's music stays silent
  EXPECT_EQ(sm->bgmAudioSource->volume(), 0);
  // The default passed is true, so a switch that was never saved would fail here.
  EXPECT_FALSE(corvane::XPlayerPrefs::Model()->GetBool(SoundManager::kMusicKey, true));
  EXPECT_FALSE(corvane::XPlayerPrefs::Model()->GetBool(SoundManager::kSoundKey, true));

  // What a relaunch reads.
  sm->SetMusicOn(true);
  sm->LoadSwitches();
  EXPECT_TRUE(sm->musicOn());
  EXPECT_FALSE(sm->soundOn());
  EXPECT_EQ(sm->bgmAudioSource->volume(), 1);
}

}  // namespace
