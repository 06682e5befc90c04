// sound_manager.cpp: effects play as one-shot overlays; music replaces and restarts its clip.
#include "game/sound_manager.h"

#include "engine/resources.h"
#include "framework/persistence/xplayer_prefs.h"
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

// After the boot scene's Awake calls: the bootstrap has initialised XPlayerPrefs by then.
void SoundManager::Start() {
  if (instance_.get() == this) LoadSwitches();
}

void SoundManager::LoadSwitches() {
  musicOn_ = corvane::XPlayerPrefs::GetBool(kMusicKey, true);
  soundOn_ = corvane::XPlayerPrefs::GetBool(kSoundKey, true);
  ApplyMusic();
}

void SoundManager::SetMusicOn(bool on) {
  musicOn_ = on;
  ApplyMusic();
  corvane::XPlayerPrefs::SetBool(kMusicKey, on);
  corvane::XPlayerPrefs::Save();
}

void SoundManager::SetSoundOn(bool on) {
  soundOn_ = on;
  corvane::XPlayerPrefs::SetBool(kSoundKey, on);
  corvane::XPlayerPrefs::Save();
}

// The music keeps playing silently, so switching it back on resumes the screen's track.
void SoundManager::ApplyMusic() {
  if (bgmAudioSource) bgmAudioSource->set_volume(musicOn_ ? 1.0f : 0.0f);
}

void SoundManager::PlaySE(const std::string& seName) {
  if (!soundOn_) return;
  if (!seAudioSource) seAudioSource = gameObject()->AddComponent<engine::AudioSource>();
  // A missing clip logs an error in Resources and plays nothing.
  seAudioSource->PlayOneShot(engine::Resources::LoadAudioClip(seName));
}

void SoundManager::PlayBGM(const std::string& bgmName) {
  if (!bgmAudioSource) {
    bgmAudioSource = gameObject()->AddComponent<engine::AudioSource>();
    bgmAudioSource->set_loop(true);
    ApplyMusic();
  }
  bgmAudioSource->clip = engine::Resources::LoadAudioClip(bgmName);
  waitingBgm_ = bgmAudioSource->clip ? std::string() : bgmName;
  filesSeen_ = engine::Resources::filesArrived();
  bgmAudioSource->Play();
}

// A first visit's title may come before its music: the track starts once the file is in.
void SoundManager::Update() {
  if (waitingBgm_.empty() || engine::Resources::filesArrived() == filesSeen_) return;
  const std::string name = waitingBgm_;
  PlayBGM(name);
}

void SoundManager::Dump(engine::Json& out) const {
  out["bgm"] = bgmAudioSource && bgmAudioSource->clip ? bgmAudioSource->clip->name : "";
  out["musicOn"] = musicOn_;
  out["soundOn"] = soundOn_;
}

}  // namespace game
