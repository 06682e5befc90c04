// sound_manager.h: background music and overlapping sound effects, by clip name.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/object.h"

namespace game {

class SoundManager : public engine::Component {
  ENGINE_COMPONENT(SoundManager)
 public:
  SoundManager();
  static SoundManager* instance() { return instance_.get(); }

  engine::Ref<engine::AudioSource> bgmAudioSource;
  engine::Ref<engine::AudioSource> seAudioSource;

  // The player's switches, kept in XPlayerPrefs; both on until switched off.
  static constexpr const char* kMusicKey = "SETTING_MUSIC";
  static constexpr const char* kSoundKey = "SETTING_SOUND";

  void Awake() override;
  void Start() override;
  void PlaySE(const std::string& seName);
  void PlayBGM(const std::string& bgmName);

  bool musicOn() const { return musicOn_; }
  bool soundOn() const { return soundOn_; }
  // Honoured at once (music silenced or back, effects skipped) and stored.
  void SetMusicOn(bool on);
  void SetSoundOn(bool on);
  // Reads the stored switches (at start; again for a test).
  void LoadSwitches();
  void Dump(engine::Json& out) const override;

 private:
  void ApplyMusic();
  void Update() override;
  static engine::Ref<SoundManager> instance_;
  // Music whose file was not in yet when asked for: played once files arrive.
  std::string waitingBgm_;
  unsigned filesSeen_ = 0;
  bool musicOn_ = true;
  bool soundOn_ = true;
};

}  // namespace game
