// screen_music.cpp: moving between screens that share a track keeps it going.
#include "game/screen_music.h"

#include "game/sound_manager.h"

namespace game {

void ScreenMusic::Start() {
  SoundManager* sm = SoundManager::instance();
  if (!sm || bgmName.empty()) return;
  auto& src = sm->bgmAudioSource;
  bool same = src && src->clip && src->clip->name == bgmName && src->isPlaying();
  if (!same || restart) sm->PlayBGM(bgmName);
}

}  // namespace game
