// sound_manager.h: background music and overlapping sound effects, by clip name.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/object.h"

namespace game {

// Scene component reached through a static handle, so callers need no reference of their own.
// Music and effects have separate audio sources, clips are requested by name, and instance()
// yields whatever the handle currently holds.
class SoundManager : public engine::Component {
  ENGINE_COMPONENT(SoundManager)
 public:
  SoundManager();
  static SoundManager* instance() { return instance_.get(); }

  engine::Ref<engine::AudioSource> bgmAudioSource;
  engine::Ref<engine::AudioSource> seAudioSource;

  void Awake() override;
  void PlaySE(const std::string& seName);
  void PlayBGM(const std::string& bgmName);
  void Dump(engine::Json& out) const override;

 private:
  static engine::Ref<SoundManager> instance_;
};

}  // namespace game
