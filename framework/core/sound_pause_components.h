// sound_pause_components.h: silences a scene's chosen audio sources while the game is paused.
#pragma once

#include <optional>
#include <vector>

#include "engine/audio.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "framework/core/game_event_mgr.h"

namespace corvane {

// Silences the chosen audio sources while the game is paused.
class SoundPauseComponents : public engine::Component, public IGameEventReceiver {
  ENGINE_COMPONENT(SoundPauseComponents)
 public:
  // Set up with the scene; absent, or holding sources destroyed since, is fine.
  std::optional<std::vector<engine::Ref<engine::AudioSource>>> CAudiosources;

  void RegisterEvents() override;
  void UnRegisterEvents() override;
  void SEND_GAME_PAUSE(std::int32_t key, EventParams paramList);
  void SEND_GAME_LIVE(std::int32_t key, EventParams paramList);
  void PauseSound();
  void RevertSound();

  void Awake() override { RegisterEvents(); }
  void OnDestroy() override { UnRegisterEvents(); }

 private:
  void SetPitch(float pitch);
};

}  // namespace corvane
