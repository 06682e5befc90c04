// sound_manager.cpp: effects play as one-shot overlays; music replaces and restarts its clip.
#include "game/sound_manager.h"

#include "engine/resources.h"
#include "game/persistent.h"

namespace game {

engine::Ref<SoundManager> SoundManager::instance_;

SoundManager::SoundManager() {
  BindMethod("PlaySE", engine::MethodFn([this](const std::string& n) { PlaySE(n); }));
  BindMethod("PlayBGM", engine::MethodFn([this](const std::string& n) { PlayBGM(n); }));
}

void SoundManager::Awake() {
  RegisterPersistent(this, instance_);
}

void SoundManager::PlaySE(const std::string& seName) {
  if (!seAudioSource) seAudioSource = gameObject()->AddComponent<engine::AudioSource>();
  // A missing clip logs an error in Resources and plays nothing.
  seAudioSource->PlayOneShot(engine::Resources::LoadAudioClip(seName));
}

void SoundManager::PlayBGM(const std::string& bgmName) {
  if (!bgmAudioSource) {
    bgmAudioSource = gameObject()->AddComponent<engine::AudioSource>();
    bgmAudioSource->set_loop(true);
  }
  bgmAudioSource->clip = engine::Resources::LoadAudioClip(bgmName);
  bgmAudioSource->Play();
}

void SoundManager::Dump(engine::Json& out) const {
  out["bgm"] = bgmAudioSource && bgmAudioSource->clip ? bgmAudioSource->clip->name : "";
}

}  // namespace game
