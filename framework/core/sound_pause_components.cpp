// sound_pause_components.cpp: pitch 0 on the game pause announcement, pitch 1 on resume.
#include "framework/core/sound_pause_components.h"

#include "engine/log.h"

namespace corvane {

// Silences and restores a set of audio sources by setting their pitch when the game announces
// pause or resume. RegisterEvents ties both announcements to this object on the audio layer, and
// each handler ends in SetPitch, which walks the shared source list.
void SoundPauseComponents::RegisterEvents() {
  auto* bus = GameEventMgr::Instance();
  // Registering twice adds nothing, as the bus refuses an equal handler with a warning.
  bus->Subscribe(TGlobalEvents::PAUSE_GAME, OnEvent(this, &SoundPauseComponents::SEND_GAME_PAUSE),
                 TEventLayer::AUDIO_EVT);
  bus->Subscribe(TGlobalEvents::LIVE_GAME, OnEvent(this, &SoundPauseComponents::SEND_GAME_LIVE),
                 TEventLayer::AUDIO_EVT);
}

void SoundPauseComponents::UnRegisterEvents() {
  auto* bus = GameEventMgr::Instance();
  // A freshly built OnEvent matches the subscribed one because equality compares owner and method;
  // the layer must match too.
  bus->Unsubscribe(TGlobalEvents::PAUSE_GAME, OnEvent(this, &SoundPauseComponents::SEND_GAME_PAUSE),
                   TEventLayer::AUDIO_EVT);
  bus->Unsubscribe(TGlobalEvents::LIVE_GAME, OnEvent(this, &SoundPauseComponents::SEND_GAME_LIVE),
                   TEventLayer::AUDIO_EVT);
}

void SoundPauseComponents::SEND_GAME_PAUSE(std::int32_t, EventParams) {
  engine::Debug::LogWarning("SoundPauseEvents::SEND_GAME_PAUSE");
  PauseSound();
}

void SoundPauseComponents::SEND_GAME_LIVE(std::int32_t, EventParams) {
  engine::Debug::LogWarning("SoundPauseEvents::SEND_GAME_LIVE");
  RevertSound();
}

void SoundPauseComponents::PauseSound() {
  SetPitch(0);
}
// Sets a fixed pitch of 1; no earlier pitch is remembered.
void SoundPauseComponents::RevertSound() {
  SetPitch(1);
}

void SoundPauseComponents::SetPitch(float pitch) {
  if (!CAudiosources) return;
  for (const auto& source : *CAudiosources)
    if (auto* s = source.get()) s->set_pitch(pitch);
}

}  // namespace corvane
